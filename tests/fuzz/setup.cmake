# The setup programs' payload: any bytes through the stub's checks.
orvell_fuzz(fuzz_setup_payload setup_payload_fuzz.cpp setup_payload)
