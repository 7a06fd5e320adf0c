// The one source of quillar_test_headers, whose precompiled header the test programs reuse.
