// A class's judgments as text, as JSON Lines and as a CSV grade sheet.
#include "check_render.h"

#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
#include "explain_render.h"
#include "messages.h"

namespace {

// The %g format keeps six significant digits and drops trailing zeros: 2.0 becomes 2, 0.5 stays
// 0.5, and 1234567 becomes 1.23457e+06.
std::string points(double p) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", p);
  return text;
}

size_t right_count(const graded_sheet& g) {
  size_t n = 0;
  for (const judgment& j : g.parts) n += j.right;
  return n;
}

std::string fault_text(const sheet_fault& f) {
  return (f.line > 0 ? "line " + std::to_string(f.line) + ": " : std::string()) + f.message;
}

}  // namespace

// Writes the faults of the class file first, then a block for each student with parts before
// faults, and the class totals last.
std::string render_check_text(const std::vector<graded_sheet>& sheets,
                              const std::vector<part_summary>& summary,
                              const check_render_options& options) {
  std::string out;
  for (const sheet_fault& f : options.class_faults) out += "class file: " + fault_text(f) + "\n";
  for (const graded_sheet& g : sheets) {
    out += escape_control_bytes(g.student) + ": " + std::to_string(right_count(g)) + " of " +
           std::to_string(g.parts.size()) + " parts right";
    if (options.scored) out += ", score " + points(g.score);
    out += "\n";
    for (const judgment& j : g.parts) {
      out += std::string(j.right ? "  right  " : "  wrong  ") + escape_control_bytes(j.part);
      // Only a wrong part names its category; a right one goes straight to the reason.
      if (!j.right) out += ": " + j.category;
      out += ": " + escape_control_bytes(j.reason) + "\n";
    }
    for (const sheet_fault& f : g.faults)
      out += "  fault  " + escape_control_bytes(fault_text(f)) + "\n";
  }
  // With one sheet or none the class section is left out, whatever the summary holds; the JSON
  // form writes its class object regardless.
  if (sheets.size() > 1) {
    out += "class: " + std::to_string(sheets.size()) + " students\n";
    for (const part_summary& s : summary) {
      out += "  " + escape_control_bytes(s.part) + ": " + std::to_string(s.right) + " of " +
             std::to_string(s.answered) + " right";
      for (const auto& [category, count] : s.categories) {
        out += "; " + category + " " + std::to_string(count);
      }
      // A count of 0 means there is no wrong answer to quote, so most_common_wrong is read only
      // under this test.
      if (s.most_common_wrong_count > 0) {
        out += "; most common wrong answer \"" + escape_control_bytes(s.most_common_wrong) +
               "\" (" + std::to_string(s.most_common_wrong_count) + ")";
      }
      out += "\n";
    }
  }
  return out;
}

// Writes one object per line: one for each student, then a last one for the class, present even
// when there are no sheets. Strings from the data go through append_json_string, while keys,
// numbers and commas are written by hand, so a new key must bring its own separator.
std::string render_check_json(const std::vector<graded_sheet>& sheets,
                              const std::vector<part_summary>& summary,
                              const check_render_options& options) {
  std::string out;
  for (const graded_sheet& g : sheets) {
    out += "{\"version\": 1, \"student\": ";
    append_json_string(out, g.student);
    if (options.scored) out += ", \"score\": " + points(g.score);
    out += ", \"parts\": [";
    for (size_t k = 0; k < g.parts.size(); ++k) {
      const judgment& j = g.parts[k];
      // Only the first element has k equal to 0, so the comma goes before each later one and none
      // trails the array.
      out += k ? ", {\"part\": " : "{\"part\": ";
      append_json_string(out, j.part);
      out += ", \"line\": " + std::to_string(j.line);
      out += std::string(", \"right\": ") + (j.right ? "true" : "false") + ", \"category\": ";
      append_json_string(out, j.category);
      out += ", \"reason\": ";
      append_json_string(out, j.reason);
      // A negative row marks a judgment tied to no cell, and the key is then omitted, not set to
      // null. Row 0 counts as a cell.
      if (j.cell_row >= 0) {
        out += ", \"cell\": {\"row\": " + std::to_string(j.cell_row) +
               ", \"column\": " + std::to_string(j.cell_column) + "}";
      }
      out += "}";
    }
    out += "], \"faults\": [";
    for (size_t k = 0; k < g.faults.size(); ++k) {
      out += (k ? ", {\"line\": " : "{\"line\": ") + std::to_string(g.faults[k].line) +
             ", \"message\": ";
      append_json_string(out, g.faults[k].message);
      out += "}";
    }
    out += "]}\n";
  }
  out += "{\"version\": 1, \"class\": {\"students\": " + std::to_string(sheets.size()) +
         ", \"faults\": [";
  for (size_t k = 0; k < options.class_faults.size(); ++k) {
    out += (k ? ", {\"line\": " : "{\"line\": ") + std::to_string(options.class_faults[k].line) +
           ", \"message\": ";
    append_json_string(out, options.class_faults[k].message);
    out += "}";
  }
  out += "], \"parts\": [";
  for (size_t k = 0; k < summary.size(); ++k) {
    const part_summary& s = summary[k];
    out += k ? ", {\"part\": " : "{\"part\": ";
    append_json_string(out, s.part);
    out += ", \"answered\": " + std::to_string(s.answered) +
           ", \"right\": " + std::to_string(s.right) + ", \"categories\": {";
    // The loop over categories has no index, so a flag tells the first entry, which takes no
    // comma.
    bool first = true;
    for (const auto& [category, count] : s.categories) {
      if (!first) out += ", ";
      first = false;
      append_json_string(out, category);
      out += ": " + std::to_string(count);
    }
    out += "}, \"most_common_wrong\": ";
    // The key stays in place with null when there was no wrong answer, so a reader finds it in
    // each part's object.
    if (s.most_common_wrong_count == 0) {
      out += "null";
    } else {
      out += "{\"answer\": ";
      append_json_string(out, s.most_common_wrong);
      out += ", \"count\": " + std::to_string(s.most_common_wrong_count) + "}";
    }
    out += "}";
  }
  out += "]}}\n";
  return out;
}

namespace {

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text) {
  // Line ends are in the set because a bare one would end the record early for a CSV reader.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // A quote inside the field is doubled, so that it does not close the field: 5" becomes "5""".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

// Works in two passes: the first gathers the columns from all sheets, the second writes each
// student against that list. The score column depends on the same option in the header and in the
// rows, so both places must change together.
std::string render_check_csv(const std::vector<graded_sheet>& sheets,
                             const check_render_options& options) {
  // A column per part, in the order the parts first appear.
  std::vector<std::string> parts;
  for (const graded_sheet& g : sheets) {
    for (const judgment& j : g.parts) {
      bool seen = false;
      // A linear search over the columns found so far keeps them in order of first appearance.
      for (const std::string& p : parts) seen = seen || p == j.part;
      if (!seen) parts.push_back(j.part);
    }
  }
  std::string out = "student";
  for (const std::string& p : parts) out += "," + csv_field(p);
  out += ",right,answered,faults";
  if (options.scored) out += ",score";
  out += "\n";
  for (const graded_sheet& g : sheets) {
    out += csv_field(g.student);
    for (const std::string& p : parts) {
      // Written before the judgments are searched, so a part missing from this sheet leaves an
      // empty field and later columns stay aligned.
      out += ",";
      for (const judgment& j : g.parts) {
        if (j.part == p) out += csv_field(j.category);
      }
    }
    // Follows the header's order of right, answered, faults: 3 right among 5 judged parts with 1
    // fault gives ",3,5,1".
    out += "," + std::to_string(right_count(g)) + "," + std::to_string(g.parts.size()) + "," +
           std::to_string(g.faults.size());
    if (options.scored) out += "," + points(g.score);
    out += "\n";
  }
  return out;
}
