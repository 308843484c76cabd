#include "jpeg_size.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// Control leaves the library through longjmp: nothing between setjmp and
// the library's frames owns a resource or has a destructor.

namespace {

struct SizeErrorManager {
  jpeg_error_mgr pub;
  jmp_buf resume;
};

void SizeErrorExit(j_common_ptr cinfo) { longjmp(((SizeErrorManager *)cinfo->err)->resume, 1); }

// The library's warnings (a corrupt marker it steps over) need no output.
void SizeMessage(j_common_ptr) {}

}  // namespace

int ReadJpegSize(const char *data_path, int32_t offset, uint32_t *width, uint32_t *height) {
  *width = *height = 0;
  FILE *data = fopen(data_path, "rb");
  if (!data) return 0;
  if (offset < 0 || fseek(data, offset, SEEK_SET) != 0) {
    fclose(data);
    return 0;
  }
  jpeg_decompress_struct cinfo;
  SizeErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = SizeErrorExit;
  err.pub.output_message = SizeMessage;
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    fclose(data);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, data);
  jpeg_read_header(&cinfo, TRUE);
  *width = cinfo.image_width;
  *height = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  fclose(data);
  return 1;
}
