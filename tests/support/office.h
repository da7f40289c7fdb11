#pragma once
// The office program as a reader of the files the tests write.
#include <string>

// The start of an office command line for one conversion, to which the
// caller adds "--convert-to …" and the files: "soffice --headless
// '-env:UserInstallation=URL'". In a suite run one instance of the program,
// started by the suite (tests/support/office_instance.sh), takes every
// test's conversions through its profile; a test run by itself, or where
// the instance is not up, starts the program with a profile in `folder`.
// Either way the conversion is done before the command returns.
std::string office_command(const std::string& folder);
