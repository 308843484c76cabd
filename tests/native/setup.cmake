# The setup programs' payload with Nettle's SHA-256 (the same cases run
# with the system's under Wine, tests/setup).
orvell_test(native_setup_payload_tests ../setup/setup_payload_test.cpp LIBS setup_payload)
