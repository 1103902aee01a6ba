// Reading reply frames from a channel's byte stream: the serial channel's
// frames (optionally descrambled, with a checksum byte in handshake mode)
// and the USB channel's reply to one request.  A frame is a 16-bit size
// (counting itself) and the body: the id, the data and the 8-byte trailer.
#pragma once

#include <cstdint>
#include <functional>

namespace tether {

// Fills buf with exactly n bytes; false when the stream ended or failed.
using ByteReader = std::function<bool(unsigned char* buf, std::uint32_t n)>;

enum class SerialFrame { Body, Ended, TooShort, BadChecksum };

// One serial frame.  keyFor answers the descrambling key for the size word
// as it arrived (0: the frame is not scrambled).  On Body, body (new[]; the
// caller takes it) holds length bytes, the checksum byte included.
SerialFrame ReadSerialFrame(const ByteReader& read, bool checksum, const std::function<int(unsigned)>& keyFor,
                            unsigned char*& body, int& length);

// The reply to the request of command id: frames of other commands (but
// the error packet 0xe0) are skipped, a reply longer than bufferSize is
// read and dropped.  0 with body (new[]) and length, or -160; outOfStep
// when the stream cannot be read on (a size too small for a reply).
int ReadUsbReply(const ByteReader& read, unsigned id, long bufferSize, bool& outOfStep, unsigned char*& body,
                 int& length);

}  // namespace tether
