# The authoring window's document: its rules without a window.
orvell_test(native_authoring_tests ../authoring/authoring_document_test.cpp
            LIBS authoring_document)
orvell_photo_fixtures(native_authoring_tests)
