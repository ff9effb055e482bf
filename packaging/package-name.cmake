# The name under which the suite is packaged and its documents are installed
# (share/doc/<name>); one place for the package and the documents alike.
set(SUITE_PACKAGE_NAME sequential-planning-suite)
