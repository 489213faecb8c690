// The renderers of a normalisation: the result as an input file reads back
// as its schemas and dependencies, and every format writes it.
#include "normalize_render.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>

#include "random_input.h"
#include "v_matrix.h"

namespace {

TEST(NormalizeRender, GeneratedResultsReadBack) {
  std::mt19937 rng(17);
  const random_input_shape shape{4, 8, 7, 5, 3, false};
  for (int k = 0; k < 500; ++k) {
    const std::string input = random_input(rng, shape);
    for (normal_form target : {normal_form::third, normal_form::boyce_codd}) {
      SCOPED_TRACE("input " + std::to_string(k) + ":\n" + input);
      const normalization n = normalize(input, target);
      ASSERT_FALSE(n.refused()) << n.fault_message;
      std::ostringstream rendered;
      render_normalization(n, normalize_format::input, rendered);
      EXPECT_EQ(rendered.str(), normalize_input(input, n.target));
      std::istringstream again(rendered.str());
      std::ostringstream echo;
      const v_matrix m(again, echo);
      std::set<std::set<std::string>> read(m.schemas.begin(), m.schemas.end()), written;
      for (const normalized_schema& s : n.schemas) {
        std::set<std::string> names;
        for (int32_t a : s.columns) names.insert(n.attributes[static_cast<size_t>(a)]);
        written.insert(names);
      }
      EXPECT_EQ(read, written);
      EXPECT_EQ(m.schemas.size(), n.schemas.size());
      EXPECT_EQ(m.fds.size(), n.dependencies.size());
      for (normalize_format format : {normalize_format::text, normalize_format::markdown,
                                      normalize_format::latex, normalize_format::json}) {
        std::ostringstream out;
        render_normalization(n, format, out);
        EXPECT_FALSE(out.str().empty());
      }
      if (HasFailure()) return;
    }
  }
}

// The input format: the schemas, an empty line, the dependency lines as
// read; a schema of the empty name alone is written as "," (two empty names).
TEST(NormalizeRender, InputFormat) {
  struct io_case {
    const char* input;
    normal_form target;
    const char* output;
  };
  const io_case cases[] = {
      {"\n\nB,A\r\n\r\nA->B\r\nB,B->A\r\n\r\nnot read\n", normal_form::third,
       "A,B\n\nA->B\nB,B->A\n"},
      {"A,B\n\nA->B\n", normal_form::boyce_codd, "A,B\n\nA->B\n"},
      {",\n\n", normal_form::third, ",\n\n"},
      {"A\n", normal_form::third, "A\n\n"},
  };
  for (const io_case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(normalize_input(c.input, c.target), c.output);
  }
}

// The reader drops a CR before a line end and a byte order mark that
// starts the file: the input format orders names so that none is lost, or
// has no order to give.
TEST(NormalizeRender, NamesTheReaderWouldChange) {
  const std::string mark = "\xEF\xBB\xBF";
  struct order_case {
    const char* title;
    std::vector<std::string> attributes;
    std::vector<attribute_set> schemas;
    bool writable;
  };
  const order_case cases[] = {
      {"a name ending in CR last", {"A", "B\r"}, {{0, 1}}, true},
      {"two of three names ending in CR", {"A", "B\r", "C\r"}, {{0, 1, 2}}, true},
      {"the empty name and one ending in CR", {"", "X\r"}, {{0, 1}}, true},
      {"every name of a schema ending in CR", {"A", "X\r", "Y\r"}, {{0}, {1, 2}}, false},
      {"a name with the mark first", {mark + "A", "B"}, {{0, 1}}, true},
      {"the mark first in the first schema only", {mark + "A", "B"}, {{0}, {1}}, true},
      {"the mark and a CR together", {mark + "A", "B\r"}, {{0, 1}}, true},
      {"every name starting with the mark", {mark + "A", mark + "B"}, {{0, 1}}, false},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.title);
    normalization n;
    n.attributes = c.attributes;
    for (const attribute_set& columns : c.schemas) {
      normalized_schema schema;
      schema.columns = columns;
      n.schemas.push_back(schema);
    }
    ASSERT_EQ(schema_lines(n).has_value(), c.writable);
    if (!c.writable) continue;
    std::ostringstream written;
    render_normalization_input(n, written);
    std::istringstream again(written.str());
    std::ostringstream echo;
    const v_matrix m(again, echo);
    std::set<std::set<std::string>> read(m.schemas.begin(), m.schemas.end()), expected;
    for (const attribute_set& columns : c.schemas) {
      std::set<std::string> names;
      for (int32_t a : columns) names.insert(c.attributes[static_cast<size_t>(a)]);
      expected.insert(names);
    }
    EXPECT_EQ(read, expected);
  }
}

}  // namespace
