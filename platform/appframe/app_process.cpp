#include "platform/appframe/app_process.h"

#include <spawn.h>

extern char** environ;

bool AppStartProcess(const std::vector<std::string>& argv, pid_t* pid) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  // glibc reports a program that could not be executed as an error here.
  if (::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  if (pid != nullptr) *pid = child;
  return true;
}
