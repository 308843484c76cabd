// makesaver as a user runs it, from the tests of either tree: the native
// command, or makesaver.exe under Wine, each argument passed as one
// argument whatever it holds.
#pragma once

#include <string>
#include <vector>

namespace maker_test {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

struct Result {
  int status = -1;     // the exit code; -1 when it did not start or end
  std::string output;  // standard output and error together
};

Result RunMaker(const std::vector<std::string> &args);

// A folder of this test's own, removed with everything in it.
class Scratch {
 public:
  explicit Scratch(const std::string &tag);
  ~Scratch();
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + kSeparator + name; }

 private:
  std::string path_;
};

bool Exists(const std::string &path);

}  // namespace maker_test
