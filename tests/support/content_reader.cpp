/*
 * Runs a content file's bytes through the scene, banner and dialog readers in turn, from a scratch
 * file on Windows and straight from memory elsewhere.
 */
#include "content_reader.h"

#include <cstring>

#ifdef _WIN32
#include "saver_identity.h"
#include "win_fixture.h"
#endif

namespace fixture {
namespace {

ReadBack ReadWith(const content::ContentFile &f) {
  ReadBack r;
  r.scene_ok = content::ReadSceneContent(f, &r.scene);
  r.banner = content::ReadBannerText(f);
  r.dialog_ok = content::ReadDialogTexts(f, &r.title, &r.description);
  return r;
}

}  // namespace

ReadBack ReadContentBytes(const std::string &bytes) {
#ifdef _WIN32
  ScratchFolder folder("reader");
  std::string path = folder / "Saver.dat";
  WriteFile(path, bytes);
  HFILE file = OpenSaverDataFile(path.c_str());
  if (file == HFILE_ERROR) return {};
  ReadBack r = ReadWith(ContentFileOf(&file));
  // Closed before folder goes out of scope, because Windows does not normally delete a file that
  // is still open.
  _lclose(file);
  return r;
#else
  return ReadWith(content::MemoryContentFile(&bytes));
#endif
}

}  // namespace fixture
