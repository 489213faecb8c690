// The bound on what an explanation may take, 100 times its input plus
// 10 MiB, and rendering within it: into a buffer that stops the renderer
// the moment the bound is passed, so that a refused output costs no more
// time or memory than the bound itself.
#include <ostream>
#include <streambuf>
#include <string>

#include "properties_render.h"

uint64_t input_bytes(const input_reading& e, const explain_parts& parts) {
  uint64_t bytes = 1;  // the empty line after the schemas
  for (const auto& schema : e.written_schemas) {
    for (const std::string& name : schema) bytes += name.size() + 1;
  }
  for (const std::string& line : e.dependency_lines) bytes += line.size() + 1;
  for (const std::string& name : e.relation) bytes += name.size() + 1;
  for (const std::string& names : parts.closures) bytes += names.size() + 1;
  return bytes;
}

uint64_t output_bound(uint64_t input_bytes) { return 100 * input_bytes + (uint64_t{10} << 20); }

namespace {

// Appends to a string, and throws output_too_large past the limit.
class bounded_buffer : public std::streambuf {
 public:
  bounded_buffer(std::string& text, uint64_t limit) : text_(text), limit_(limit) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (text_.size() + static_cast<uint64_t>(n) > limit_) throw output_too_large{};
    text_.append(s, static_cast<size_t>(n));
    return n;
  }

 private:
  std::string& text_;
  uint64_t limit_;
};

}  // namespace

bool render_within(const explanation& e, const explain_parts& parts, const explained_properties& p,
                   explain_format format, const render_options& options, uint64_t limit,
                   std::string& out) {
  out.clear();
  try {
    if (format == explain_format::json) {
      out = render_json(e, limit);
      const std::string more = parts_json(e, parts, p, limit - out.size());
      if (out.size() + more.size() > limit) throw output_too_large{};
      // The chase's object, with the parts' keys before its closing brace.
      out.insert(out.rfind('}'), more);
      return true;
    }
    bounded_buffer buffer(out, limit);
    std::ostream stream(&buffer);
    // What the buffer throws reaches here, not only the stream's state.
    stream.exceptions(std::ios::badbit);
    render_with_properties(e, parts, p, format, options, stream);
    return true;
  } catch (const output_too_large&) {
    std::string().swap(out);
    return false;
  }
}
