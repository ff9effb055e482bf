#pragma once

#include "simengine/keyed_stream.h"
#include "simengine/set_totals.h"
#include "simengine/set_work.h"

namespace simengine {

/// The check point of an experiment, where the halt screen can come: a
/// reference to the caller's function, valid for the call it is passed to.
class CheckPointCall {
 public:
  template <class Function>
  explicit CheckPointCall(Function& function)
      : function_(const_cast<void*>(static_cast<const void*>(&function))),
        call_([](void* f) { (*static_cast<Function*>(f))(); }) {}
  void operator()() const { call_(function_); }

 private:
  void* function_;
  void (*call_)(void*);
};

/// A simulator's own way of running an experiment of the set, in place of
/// the engine's observation by observation: it leaves the same outcome, of
/// the same distribution, from the experiment's own stream. Prepared by the
/// simulator for the set (Simulator::experimentKernel), then only read, by
/// every worker at once.
class ExperimentKernel {
 public:
  virtual ~ExperimentKernel() = default;
  /// One experiment of the set `work` describes, on `stream`; `check` runs
  /// at least once between two tests.
  virtual void run(const SetWork& work, KeyedStream& stream, ExperimentOutcome& out,
                   CheckPointCall check) const = 0;

 protected:
  ExperimentKernel() = default;
  ExperimentKernel(const ExperimentKernel&) = default;
  ExperimentKernel& operator=(const ExperimentKernel&) = default;
};

}  // namespace simengine
