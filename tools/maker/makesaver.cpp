// makesaver: writes a saver's content file from JPEG pictures, and can lay
// out a whole saver folder (the content file, the saver program under the
// saver's name and its songs). Builds as the native command and as the
// Windows program makesaver.exe, with the same options, messages and exit
// codes.
#include <cstdio>
#include <string>

#include "make_saver.h"
#include "maker_files.h"
#include "maker_options.h"
#include "code_page.h"
#include "settings_key.h"

int main(int argc, char **argv) {
  maker::MakerRequest r;
  const maker::ParsedCommandLine line = maker::ParseMakerOptions(argc, argv, &r);
  std::string problem = line.error;
  if (problem.empty() && line.action) return line.action->run(line.action_value);
  if (problem.empty()) problem = maker::MakeSaver(r, maker::ProgramFolder(argv[0]));
  if (problem.empty()) {
    const std::string left =
        content::SettingsKeyLeftByUninstall(maker::SaverNameOf(r), r.content.title);
    // The note names the title and the saver in the saver's code page.
    if (!left.empty())
      fprintf(stderr, "makesaver: note: %s\n", content::SystemText(left, r.code_page).c_str());
    return 0;
  }
  fprintf(stderr, "makesaver: %s\n", problem.c_str());
  return 1;
}
