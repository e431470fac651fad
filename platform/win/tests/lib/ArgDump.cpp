// A test program: writes its working folder and its arguments, one a line, to "args.txt" in its
// working folder. "--exit=N" ends it with N, "--sleep=MS" waits first.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  int code = 0;
  char cwd[4096] = {};
  if (!::getcwd(cwd, sizeof cwd)) return 99;
  {
    std::ofstream out("args.txt", std::ios::binary);
    out << cwd << '\n';
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--exit=", 7) == 0) code = std::atoi(argv[i] + 7);
    if (std::strncmp(argv[i], "--sleep=", 8) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[i] + 8)));
  }
  return code;
}
