// Outputs that stay within 100 times their input plus 10 MiB: long names
// shown by labels (with their legend), a closure asked for again shown
// once, the parts' details cut by the bytes of their names, and a refusal
// for what would still pass the bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "explain.h"
#include "explain_properties.h"
#include "explain_render.h"
#include "properties_render.h"

namespace {

// Counts what is written to it, and keeps nothing.
class counting_buffer : public std::streambuf {
 public:
  uint64_t bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<uint64_t>(n);
    return n;
  }
};

std::string a(int i) { return "A" + std::to_string(i); }

// The shapes of bench/gen_input.py's hostile padding, long_steps and
// long_closures, smaller: a long name X in every row's padding and every
// table's header; in the first step of every dependency's preservation and
// in every Z; in the closure of every redundant dependency of the cover.
std::string padding(size_t name_bytes, int rows) {
  const std::string x(name_bytes, 'X');
  std::string text = x + ",A\n";
  for (int r = 0; r < rows; ++r) text += "A,B\n";
  return text + "\nA->" + x + "\n" + x + "->B\n";
}

std::string long_steps(int n, size_t name_bytes, int repeats) {
  const std::string x(name_bytes, 'X');
  std::string text = x + ",A0,A1\n";
  for (int i = 1; i < n; ++i) text += a(i) + "," + a(i + 1) + "\n";
  text += "\nA0->" + x + "\n";
  for (int i = 0; i < n; ++i) text += a(i) + "->" + a(i + 1) + "\n";
  for (int k = 0; k < repeats; ++k) text += "A0->" + a(n) + "\n";
  return text;
}

std::string long_closures(int n, size_t name_bytes) {
  const std::string x(name_bytes, 'X');
  std::string text;
  for (int i = 0; i <= n; ++i) text += a(i) + ",";
  text += x + "\n\n";
  for (int i = 0; i < n; ++i) text += a(i) + "->" + a(i + 1) + "\n";
  text += a(n) + "->" + x + "\n";
  for (int i = 0; i < n; ++i) {
    for (int j = i + 2; j <= n; ++j) text += a(i) + "->" + a(j) + "\n";
  }
  return text;
}

// One schema of A0..An and the chain Ai->Ai+1: a closure of Ai has n - i
// steps, and the chase writes nothing.
std::string one_schema_chain(int n) {
  std::string text;
  for (int i = 0; i <= n; ++i) text += (i ? "," : "") + a(i);
  text += "\n\n";
  for (int i = 0; i < n; ++i) text += a(i) + "->" + a(i + 1) + "\n";
  return text;
}

struct shape {
  std::string name;
  std::string input;
  explain_parts parts;
  std::vector<explain_format> formats;
};

explain_parts showing(bool chase, bool preservation, bool cover,
                      std::vector<std::string> closures = {}) {
  explain_parts parts;
  parts.chase = chase;
  parts.preservation = preservation;
  parts.cover = cover;
  parts.closures = std::move(closures);
  return parts;
}

const char* format_name(explain_format f) {
  switch (f) {
    case explain_format::text:
      return "text";
    case explain_format::markdown:
      return "markdown";
    case explain_format::latex:
      return "latex";
    case explain_format::json:
      break;
  }
  return "json";
}

// Each shape at a size where, written as before, the formats named grew
// past the bound (text by tens of MB, LaTeX by its header repeated every
// 40 rows); now each stays within it.
TEST(Bounds, HostileShapesStayWithinTheBound) {
  const std::vector<explain_format> every{explain_format::text, explain_format::markdown,
                                          explain_format::latex, explain_format::json};
  const shape shapes[] = {
      {"a name padding every row", padding(5000, 2500), showing(true, false, false), every},
      {"a name in every LaTeX header",
       padding(40000, 25000),
       showing(true, false, false),
       {explain_format::latex}},
      {"a name in every preservation", long_steps(100, 5000, 2500), showing(false, true, false),
       every},
      {"a name in every redundancy closure", long_closures(40, 30000), showing(false, false, true),
       every},
      {"one closure asked for 1000 times", one_schema_chain(1000),
       showing(false, false, false, std::vector<std::string>(1000, "A1")), every},
  };
  for (const shape& s : shapes) {
    const explanation e = explain(s.input);
    ASSERT_FALSE(e.refused()) << s.name << ": " << e.fault_message;
    const explained_properties p = explain_properties(e, s.parts);
    const uint64_t bound = output_bound(input_bytes(e, s.parts));
    for (const explain_format format : s.formats) {
      SCOPED_TRACE(s.name + std::string(", ") + format_name(format));
      counting_buffer counted;
      std::ostream out(&counted);
      render_with_properties(e, s.parts, p, format, {}, out);
      EXPECT_LE(counted.bytes, bound);
      EXPECT_GT(counted.bytes, 0u);
    }
  }
}

// A closure asked for again, or in another order, is computed and shown
// once.
TEST(Bounds, RepeatedClosuresOnce) {
  const explanation e = explain("A,B\nB,C\n\nA->B\nB->C\n");
  const explained_properties p =
      explain_properties(e, showing(false, false, false, {"A", "B", "A", "A,B", "B,A"}));
  ASSERT_EQ(p.closures.size(), 3u);
  const std::vector<attribute_set> expected{{0}, {1}, {0, 1}};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p.closures[i].of, expected[i]) << i;
}

// Long names: one label each in tables, steps and lists, the name in full
// once, in the legend; a label is never one of the input's names; JSON
// keeps every name whole.
TEST(Bounds, LongNamesByLabelsWithALegend) {
  const std::string x = "Customer_address_line_one_of_the_billing_address";
  const std::string y = "Customer_address_line_two_of_the_billing_address";
  // The first label would be this name: it goes to the next number.
  const std::string taken = "Customer_address...#1";
  const std::string input = x + "," + taken + "\n" + y + "," + taken + "\n\n" + x + "->" + y +
                            "\n" + taken + "->" + x + "\n";
  const explanation e = explain(input);
  ASSERT_FALSE(e.refused());
  const name_labels labels(e);
  ASSERT_EQ(labels.legend().size(), 2u);
  EXPECT_EQ(*labels.legend()[0].first, "Customer_address...#2");
  EXPECT_EQ(*labels.legend()[0].second, x);
  EXPECT_EQ(*labels.legend()[1].first, "Customer_address...#3");
  EXPECT_EQ(labels.shown(taken), taken);

  auto count = [](const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) {
      ++found;
    }
    return found;
  };
  struct format_case {
    explain_format format;
    std::string full, label;  // the name and its label as the format writes them
    size_t names;             // how often JSON writes the name
  };
  const format_case cases[] = {
      {explain_format::text, x, "Customer_address...#2", 1},
      {explain_format::markdown, "Customer\\_address\\_line\\_one\\_of\\_the\\_billing\\_address",
       "Customer\\_address\\.\\.\\.\\#2", 1},
      {explain_format::latex, "Customer\\_address\\_line\\_one\\_of\\_the\\_billing\\_address",
       "Customer\\_address...\\#2", 1},
      {explain_format::json, "\"" + x + "\"", "...#2", 0},
  };
  explain_parts parts = showing(true, true, true, {x});
  parts.keys = parts.normal_forms = true;
  const explained_properties p = explain_properties(e, parts);
  ASSERT_FALSE(p.unknown_closure.has_value());
  for (const format_case& c : cases) {
    SCOPED_TRACE(format_name(c.format));
    std::ostringstream out;
    render_with_properties(e, parts, p, c.format, {}, out);
    const std::string text = out.str();
    if (c.format == explain_format::json) {
      EXPECT_GT(count(text, c.full), 5u);
      EXPECT_EQ(count(text, c.label), 0u);
      continue;
    }
    // LaTeX may break the name in the legend.
    std::string unbroken = text;
    for (size_t at; (at = unbroken.find("\\allowbreak{}")) != std::string::npos;) {
      unbroken.erase(at, 13);
    }
    EXPECT_EQ(count(unbroken, c.full), c.names);
    EXPECT_GT(count(unbroken, c.label), 5u);
    // The label is first used in the legend, on the line of the name.
    EXPECT_EQ(unbroken.find('\n', unbroken.find(c.label)),
              unbroken.find('\n', unbroken.find(c.full)));
  }
}

// What would still pass the bound is refused, and nothing of it written:
// 300 closures of about 2,000 attributes each. What stays within it is
// written as render_with_properties writes it.
TEST(Bounds, PastTheBoundRefused) {
  const explanation e = explain(one_schema_chain(2000));
  std::vector<std::string> closures;
  for (int i = 1; i <= 300; ++i) closures.push_back(a(i));
  const explain_parts parts = showing(false, false, false, closures);
  const explained_properties p = explain_properties(e, parts);
  const uint64_t bound = output_bound(input_bytes(e, parts));
  const explanation textbook =
      explain("A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n");
  explain_parts all = showing(true, true, true, {"A"});
  all.keys = all.normal_forms = true;
  const explained_properties q = explain_properties(textbook, all);
  for (const explain_format format : {explain_format::text, explain_format::markdown,
                                      explain_format::latex, explain_format::json}) {
    SCOPED_TRACE(format_name(format));
    std::string out = "left over";
    EXPECT_FALSE(render_within(e, parts, p, format, {}, bound, out));
    EXPECT_TRUE(out.empty());
    // Within a bound just larger than what it takes, and not within one
    // byte less.
    std::ostringstream whole;
    render_with_properties(textbook, all, q, format, {}, whole);
    EXPECT_TRUE(render_within(textbook, all, q, format, {}, whole.str().size(), out));
    EXPECT_EQ(out, whole.str());
    EXPECT_FALSE(render_within(textbook, all, q, format, {}, whole.str().size() - 1, out));
  }
}

}  // namespace
