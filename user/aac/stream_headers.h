// Stream kind detection and the ADIF and ADTS headers, read into libaacd's stream-header record.
#pragma once

#include <aacd/aacd.h>

#include <cstddef>
#include <cstdint>

#include "bit_reader.h"

enum class StreamKind { adif, adts, unknown };

StreamKind detect_stream(BitReader &br);

// Reads the ADIF header from the reader's current position. On success hdr->pce points at
// hdr->num_pce records allocated with calloc (the caller frees them); on failure returns the
// reason and leaves hdr->pce null.
const char *parse_adif_header(BitReader &br, aacd_stream_header *hdr);

enum class AdtsHeaderResult { ok, no_sync, truncated };

// Searches the next ADTS header from the reader's position (at most 65536 bits) and reads it.
AdtsHeaderResult parse_adts_header(BitReader &br, aacd_stream_header *hdr, int32_t *frame_length);
