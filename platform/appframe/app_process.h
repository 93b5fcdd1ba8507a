// Starting programs for the launcher: the program and its arguments are given apart and passed
// to the new process unchanged, never through a shell. A program name with a "/" is taken as a
// path; one without is looked for on PATH.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] with argv in the current folder; true with its process id when it started
// (a program that cannot be run counts as not started).
bool AppStartProcess(const std::vector<std::string>& argv, pid_t* pid = nullptr);
