// Writes every hostile SFC file (hostile_files.h) into a folder, its name's "/" as "-", so the
// command line can be timed on each: `sfc2jwc_write_hostile DIR [NAME...]` (all, or those whose
// name begins with one of the NAMEs).
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/atomic_file.h"
#include "hostile_files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [NAME...]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const plovik::bench::HostileFile& file : plovik::bench::hostileFiles()) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || file.name.starts_with(argv[i]);
    if (!wanted) continue;
    std::string name = file.name;
    for (char& c : name) c = c == '/' ? '-' : c;
    const std::filesystem::path path = dir / (name + ".sfc");
    if (plovik::writeFileAtomically(path, file.make())) {
      std::fprintf(stderr, "%s: cannot be written\n", path.string().c_str());
      return 1;
    }
    std::printf("%s\n", path.string().c_str());
  }
  return 0;
}
