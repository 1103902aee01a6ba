/*
 * Turns a Frame into bytes and back. Encode and Decode walk the fields in the same order, so a
 * field added to one must be added to the other at the same place. Encode builds the body first,
 * because the length in front of it is known only then. Decode waits until the whole body is
 * there, reads it through a Reader that sees that body alone, and fills the caller's frame only
 * when the body is used up exactly. No state is kept between calls.
 */
#include "broker_wire.h"

namespace zui::wire {

namespace {

// Appends the low bytes of v, lowest first: 0x1234 in 4 bytes goes out as 34 12 00 00. Bits beyond
// the given width are dropped.
void Put(std::string& s, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutHalf(std::string& s, const Half& h) {
  Put(s, h.tag, 1);
  Put(s, h.value, 4);
  if (h.tag == Half::Copy) {
    Put(s, h.bytes.size(), 4);
    s += h.bytes;
  }
}

class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool get(std::uint64_t* v, int bytes) {
    // pos_ never passes the end, so this subtraction cannot wrap, while a sum of position and
    // length could.
    if (b_.size() - pos_ < static_cast<std::size_t>(bytes)) return false;
    std::uint64_t x = 0;
    for (int i = 0; i < bytes; ++i)
      x |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    *v = x;
    return true;
  }
  bool u32(std::uint32_t* v) {
    std::uint64_t x;
    if (!get(&x, 4)) return false;
    *v = static_cast<std::uint32_t>(x);
    return true;
  }
  bool text(std::string* out) {
    std::uint32_t n;
    if (!u32(&n) || b_.size() - pos_ < n) return false;
    out->assign(b_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool half(Half* h) {
    std::uint64_t tag;
    // The tag is checked before it is narrowed to 8 bits and stored; a failure may leave h partly
    // filled, which Decode discards with its local frame.
    if (!get(&tag, 1) || tag > Half::Own || !u32(&h->value)) return false;
    h->tag = static_cast<std::uint8_t>(tag);
    return h->tag != Half::Copy || text(&h->bytes);
  }
  bool done() const { return pos_ == b_.size(); }

 private:
  std::string_view b_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string Encode(const Frame& f) {
  std::string body;
  Put(body, static_cast<std::uint8_t>(f.op), 1);
  switch (f.op) {
    case Op::Send:
    case Op::Post:
      Put(body, f.hwnd, 4);
      Put(body, f.msg, 4);
      Put(body, f.wParam, 4);
      Put(body, static_cast<std::uint8_t>(f.form), 1);
      // Written for every form, used or not, since Decode reads these eight bytes before it looks
      // at the form.
      Put(body, f.raw, 8);
      if (f.form == Form::Packed || f.form == Form::Block) PutHalf(body, f.lo);
      if (f.form == Form::Packed) PutHalf(body, f.hi);
      if (f.form == Form::CopyData) {
        Put(body, f.bytes.size(), 4);
        body += f.bytes;
      }
      break;
    case Op::Cancel:
      break;
    case Op::Reply:
      Put(body, static_cast<std::uint8_t>(f.status), 1);
      Put(body, static_cast<std::uint64_t>(f.result), 8);
      break;
  }
  std::string out;
  Put(out, body.size(), 4);
  return out + body;
}

Decoded Decode(std::string_view buf, Frame* out, std::size_t* used) {
  if (buf.size() < 4) return Decoded::NeedMore;
  std::uint64_t len = 0;
  for (int i = 0; i < 4; ++i) len |= static_cast<std::uint64_t>(static_cast<unsigned char>(buf[i])) << (8 * i);
  // A body needs at least its op byte. An oversized length is refused here, before the caller is
  // told to wait for that many bytes.
  if (len == 0 || len > kMaxBody) return Decoded::Bad;
  if (buf.size() - 4 < len) return Decoded::NeedMore;
  Reader r(buf.substr(4, len));
  Frame f;
  std::uint64_t op;
  if (!r.get(&op, 1)) return Decoded::Bad;
  switch (op) {
    case static_cast<std::uint8_t>(Op::Send):
    case static_cast<std::uint8_t>(Op::Post): {
      f.op = static_cast<Op>(op);
      std::uint64_t form;
      if (!r.u32(&f.hwnd) || !r.u32(&f.msg) || !r.u32(&f.wParam) || !r.get(&form, 1) ||
          form > static_cast<std::uint8_t>(Form::CopyData) || !r.get(&f.raw, 8))
        return Decoded::Bad;
      f.form = static_cast<Form>(form);
      if ((f.form == Form::Packed || f.form == Form::Block) && !r.half(&f.lo)) return Decoded::Bad;
      if (f.form == Form::Packed && !r.half(&f.hi)) return Decoded::Bad;
      if (f.form == Form::CopyData && !r.text(&f.bytes)) return Decoded::Bad;
      break;
    }
    case static_cast<std::uint8_t>(Op::Cancel):
      f.op = Op::Cancel;
      break;
    case static_cast<std::uint8_t>(Op::Reply): {
      f.op = Op::Reply;
      std::uint64_t status, result;
      if (!r.get(&status, 1) || status > static_cast<std::uint8_t>(Status::Denied) || !r.get(&result, 8))
        return Decoded::Bad;
      f.status = static_cast<Status>(status);
      f.result = static_cast<std::int64_t>(result);
      break;
    }
    default:
      return Decoded::Bad;
  }
  // Leftover bytes inside the stated length make the frame bad; bytes after it belong to the next
  // frame and were never given to r.
  if (!r.done()) return Decoded::Bad;
  *out = std::move(f);
  *used = 4 + static_cast<std::size_t>(len);
  return Decoded::Ok;
}

}  // namespace zui::wire
