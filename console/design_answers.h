#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace console {

/// Answers given ahead to questions named by the dialogue (a design file's):
/// each question takes its answers in the order they were added, one each
/// time it is asked; a question without one left is asked at the keyboard.
class DesignAnswers {
 public:
  void add(std::string_view question, std::string answer) {
    answers_[std::string(question)].push_back(std::move(answer));
  }
  /// The next answer to the question, taken away; none when there is none.
  std::optional<std::string> take(std::string_view question) {
    const auto it = answers_.find(question);
    if (it == answers_.end() || it->second.empty()) return std::nullopt;
    std::string answer = std::move(it->second.front());
    it->second.pop_front();
    return answer;
  }
  bool has(std::string_view question) const {
    const auto it = answers_.find(question);
    return it != answers_.end() && !it->second.empty();
  }

 private:
  std::map<std::string, std::deque<std::string>, std::less<>> answers_;
};

}  // namespace console
