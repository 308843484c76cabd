# makesaver's reader of the EXIF orientation tag, on any segment payload.
orvell_fuzz(fuzz_exif_orientation exif_orientation_fuzz.cpp stored_photo)
