// The renderers of an explanation: names as written in every format, JSON
// as UTF-8 with the columns beside the names, long LaTeX tables in pieces,
// and a sentence wherever a limit left something out.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "explain.h"
#include "explain_properties.h"
#include "explain_render.h"
#include "properties_render.h"
#include "random_input.h"

namespace {

// What is left out of an explanation past a limit, each format says so:
// the tableaux after the passes, the counterexample's join, the groups, the
// preservation's details.
TEST(Render, SayWhatIsLeftOut) {
  {
    SCOPED_TRACE("tableaux after the passes");
    explain_limits limits;
    limits.pass_tableau_cells = 65599;  // chain 40: 65,600 cells in all
    const explanation left_out = explain(chain_input(40), limits);
    ASSERT_TRUE(left_out.tableaux_left_out);
    std::ostringstream text;
    render_explanation(left_out, explain_format::text, {}, text);
    EXPECT_NE(text.str().find("left out"), std::string::npos);
    EXPECT_EQ(text.str().find("Tableau after pass"), std::string::npos);
  }
  // Four schemas of two names each, no dependency: the join holds 256
  // tuples; at the limit it is kept.
  for (const size_t limit : {size_t{255}, size_t{256}}) {
    SCOPED_TRACE("join, limit " + std::to_string(limit));
    explain_limits limits;
    limits.join_tuples = limit;
    const explanation e = explain("A,E\nB,F\nC,G\nD,H\n\n", limits);
    ASSERT_EQ(e.join_left_out, limit < 256);
    std::ostringstream json, text;
    render_explanation(e, explain_format::json, {}, json);
    EXPECT_EQ(json.str().find("\"join\": null") != std::string::npos, limit < 256);
    render_options values;
    values.values = true;
    render_explanation(e, explain_format::text, values, text);
    EXPECT_EQ(text.str().find("holds more than 255 tuples: it is left out") != std::string::npos,
              limit < 256);
  }
  {
    SCOPED_TRACE("groups");
    explain_limits limits;
    limits.group_rows = 40;  // chain 30: pass k's steps group k + 1 rows or fewer
    const explanation left_out = explain(chain_input(30), limits);
    ASSERT_TRUE(left_out.groups_left_out);
    std::ostringstream json;
    render_explanation(left_out, explain_format::json, {}, json);
    EXPECT_EQ(json.str().find("\"group\""), std::string::npos);
    EXPECT_NE(json.str().find("\"groups_left_out\": true"), std::string::npos);
  }
  {
    SCOPED_TRACE("preservation's details");
    // The schemas {Ai, Ai+1}, i < 30, with Ai->Ai+1 and A0->A30 written
    // 200 times: 160 dependencies' details past 5,000 attributes shown.
    const explanation e = explain(chain_with_repeats_input(30, 200));
    explain_parts parts;
    parts.chase = false;
    parts.preservation = true;
    properties_limits limits;
    limits.shown_preservation = 5000;
    const explained_properties cut = explain_properties(e, parts, limits);
    size_t left_out = 0;
    for (const preservation_result& r : cut.preservation) left_out += r.details_left_out;
    ASSERT_GT(left_out, 0u);
    std::ostringstream text;
    render_with_properties(e, parts, cut, explain_format::text, {}, text);
    EXPECT_NE(text.str().find("The steps and Z of " + std::to_string(left_out) +
                              " dependencies are not shown"),
              std::string::npos);
  }
}

TEST(Render, InputFaultsAsJson) {
  struct fault_case {
    std::string input;
    std::string json;
  };
  const fault_case cases[] = {
      {"A,B\n\nA->B\nAB\nC->D\n",
       "{\"version\": 1,\n\"fault\": {\"line\": 4, \"message\": \"the "
       "dependency \\\"AB\\\" has no \\\"->\\\"\"}}\n"},
      {"\nA,B\n\n\nA->B\nB->C\n",
       "{\"version\": 1,\n\"fault\": {\"line\": 6, \"message\": \"\\\"C\\\" is "
       "not an attribute of any schema\"}}\n"},
      // Not UTF-8: each stray byte becomes the text \xNN.
      {"A\n\nA->\xff\xc3\n",
       "{\"version\": 1,\n\"fault\": {\"line\": 3, \"message\": \"\\\"\\\\xff"
       "\\\\xc3\\\" is not an attribute of any schema\"}}\n"},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(explain_json(c.input), c.json);
  }
}

TEST(Render, NamesInJsonAreUtf8) {
  // Valid sequences pass; every byte of a broken or overlong one, a
  // surrogate, or a stray continuation byte becomes the text \xNN, as in
  // every format; controls and quotes are escaped.
  const std::string input =
      "\xC3\xA9,\xE2\x82\xAC,\xF0\x9F\x98\x80,\xC0\xAF,\xED\xA0\x80,\x80,"
      "\xE2\x82,\",\\,\t\n\n";
  const std::string json = explain_json(input);
  // Attributes in byte order: the tab, the quote, the backslash, then the
  // rest by their first byte.
  const std::string attributes =
      "\"attributes\": [\"\\u0009\", \"\\\"\", \"\\\\\", \"\\\\x80\", "
      "\"\\\\xc0\\\\xaf\", \"\xC3\xA9\", \"\\\\xe2\\\\x82\", "
      "\"\xE2\x82\xAC\", \"\\\\xed\\\\xa0\\\\x80\", "
      "\"\xF0\x9F\x98\x80\"]";
  EXPECT_NE(json.find(attributes), std::string::npos) << json.substr(0, 300);
}

// Characters that readers split lines at, and the other C1 controls, are
// escaped: a JSON Lines record stays one line whatever splits it.
TEST(Render, LineSeparatorsEscapedInJson) {
  const std::string json = explain_json(
      "A\xE2\x80\xA8"
      "B,C\xC2\x85,D\xE2\x80\xA9\xC2\x9B\n\nC\xC2\x85->A\xE2\x80\xA8"
      "B\n");
  for (const char* name : {"\"A\\u2028B\"", "\"C\\u0085\"", "\"D\\u2029\\u009b\""}) {
    EXPECT_NE(json.find(name), std::string::npos) << name << " in " << json.substr(0, 300);
  }
  for (const char* raw : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\x85", "\xC2\x9B"}) {
    EXPECT_EQ(json.find(raw), std::string::npos) << "raw " << raw;
  }
}

TEST(Render, ColumnsBesideNamesInJson) {
  // \xfe and \xff are written apart, and the columns beside the names.
  const std::string json = explain_json("\xfe,X\n\xff,X\n\nX,X->\xff\n\xfe->X\n");
  const char* const expected[] = {
      "\"attributes\": [\"X\", \"\\\\xfe\", \"\\\\xff\"]",
      "\"schema_columns\": [[0, 1], [0, 2]]",
      "{\"left\": [\"X\", \"X\"], \"left_columns\": [0, 0], \"right\": [\"\\\\xff\"], "
      "\"right_columns\": [2], \"line\": 4, \"kind\": \"fd\"}",
      "{\"left\": [\"\\\\xfe\"], \"left_columns\": [1], \"right\": [\"X\"], "
      "\"right_columns\": [0], \"line\": 5, \"kind\": \"fd\"}",
  };
  for (const char* part : expected) {
    SCOPED_TRACE(part);
    EXPECT_NE(json.find(part), std::string::npos) << json.substr(0, 400);
  }
}

TEST(Render, RenderersKeepNamesAsWritten) {
  // A name's control bytes reach no terminal and break no table; LaTeX sets
  // every name as written: no ligature, blanks at its ends visible.
  struct render_case {
    std::string title, input;
    explain_format format;
    std::string shown, not_shown;
  };
  const render_case cases[] = {
      {"text: ESC as \\x1b", "A\x1b[2J,B\n\nA\x1b[2J->B\n", explain_format::text, "A\\x1b[2J",
       "\x1b"},
      {"markdown: a lone CR as its picture", "A\rB,C\n\nC->A\rB\n", explain_format::markdown,
       "A\xE2\x90\x8D"
       "B",
       "\r"},
      {"text: the empty name as \"\"", "A,\nA,B\n\nA->\n", explain_format::text,
       "A->\"\"  (line 4)", "A->  ("},
      {"markdown: the empty name as \"\"", "A,\nA,B\n\nA->\n", explain_format::markdown, "\"\"",
       "->  ("},
      {"text: a byte of no character as \\xNN", "\xfe,X\n\nX->\xfe\n", explain_format::text,
       "\\xfe", "\xfe"},
      {"markdown: a byte of no character as \\xNN", "\xfe,X\n\nX->\xfe\n", explain_format::markdown,
       "\\\\xfe", "\xfe"},
      {"latex: a byte of no character as \\xNN", "\xfe,X\n\nX->\xfe\n", explain_format::latex,
       "\\textbackslash{}xfe", "\xfe"},
      {"markdown: blanks that would merge", "x  y,X\n\nX->x  y\n", explain_format::markdown,
       "x\xE2\x90\xA3\xE2\x90\xA3y", "x  y"},
      {"latex: blanks that would merge", "x  y,X\n\nX->x  y\n", explain_format::latex,
       "x\\textvisiblespace{}\\textvisiblespace{}y", "x  y"},
      {"latex: !` and ?` stay", "!`,?`\n\n!`->?`\n", explain_format::latex, "!{}`{}", "!`"},
      {"latex: blanks at the ends", "  P,Q \n\nQ ->  P\n", explain_format::latex,
       "\\textvisiblespace{}\\textvisiblespace{}P", "&   P &"},
  };
  for (const render_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::ostringstream out;
    render_explanation(explain(c.input), c.format, {}, out);
    EXPECT_NE(out.str().find(c.shown), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(c.not_shown), std::string::npos);
  }
}

TEST(Render, LongLatexTablesLoseNoRow) {
  // 100 rows and 101 columns: set as tables of at most 40 rows, and, too
  // wide for the page in the smallest size, of the columns that fit; every
  // row in each piece of columns, every column in each piece of rows.
  std::string input;
  for (int r = 0; r < 100; ++r) input += "A,B" + std::to_string(r) + "\n";
  std::ostringstream out;
  render_explanation(explain(input + "\nA->B0\n"), explain_format::latex, {}, out);
  const std::string latex = out.str();
  const std::string initial =
      latex.substr(latex.find("Initial tableau"), latex.find("Pass 1") - latex.find("Initial"));
  auto count = [&](const std::string& text) {
    size_t found = 0;
    for (size_t at = 0; (at = initial.find(text, at)) != std::string::npos; ++at) ++found;
    return found;
  };
  const size_t tables = count("\\begin{tabular}");
  ASSERT_EQ(tables % 3, 0u);
  const size_t column_pieces = tables / 3;
  EXPECT_GT(column_pieces, 1u);
  for (int r = 0; r < 100; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(count("$R_{" + std::to_string(r) + "}$ &"), column_pieces);
    EXPECT_EQ(count("& B" + std::to_string(r) + " "), 3u);
  }
}

}  // namespace
