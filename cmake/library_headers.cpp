// The one source of quillar_library_headers, whose precompiled header the libraries reuse.
