// The normalisation against the definitions: on generated inputs every
// result is checked by the brute-force checker (tests/theory_checker) and by
// the chase of `lossless`; textbook relations give their known
// decompositions; limits refuse rather than guess.
#include "normalize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "random_input.h"
#include "run.h"
#include "theory_checker.h"

namespace {

using checker::mask;
using checker::to_mask;

std::string target_name(normal_form target) {
  return target == normal_form::boyce_codd ? "BCNF" : "3NF";
}

// What is wrong with the normalisation of `input`, by the definitions: the
// schemas' union is R; each schema is in the target form, and its reported
// form is its form; the dependencies reported preserved are exactly those
// that follow from the projections (all of them for 3NF); the chase finds
// the result lossless.
std::vector<std::string> problems(const normalization& n) {
  std::vector<std::string> found;
  auto expect = [&](bool holds, const std::string& what) {
    if (!holds) found.push_back(what);
  };
  std::vector<checker::fd> f;
  for (const input_dependency& d : n.dependencies) {
    f.push_back({to_mask(d.left_columns), to_mask(d.right_columns)});
  }
  const mask all = (mask{1} << n.attributes.size()) - 1;
  std::vector<mask> schemas;
  mask joined = 0;
  for (const normalized_schema& s : n.schemas) {
    schemas.push_back(to_mask(s.columns));
    joined |= schemas.back();
    const int form = checker::normal_form(f, schemas.back());
    const std::string which = "schema " + std::to_string(schemas.size() - 1);
    expect(form >= (n.target == normal_form::boyce_codd ? 3 : 2),
           which + " is not in " + target_name(n.target));
    if (s.decided) {
      expect((form == 3) == (s.form == normal_form::boyce_codd), which + ": wrong form");
      expect(s.bcnf_violation.has_value() == (form != 3), which + ": wrong violation");
      if (s.bcnf_violation) {
        expect(checker::violates(f, schemas.back(), 3, to_mask(s.bcnf_violation->left),
                                 s.bcnf_violation->right),
               which + ": its violation holds BCNF");
      }
    }
  }
  expect(joined == all, "the schemas' union is not R");
  for (size_t a = 0; a < schemas.size(); ++a) {
    for (size_t b = 0; b < schemas.size(); ++b) {
      expect(a == b || (schemas[a] & ~schemas[b]) != 0,
             "schema " + std::to_string(a) + " lies within schema " + std::to_string(b));
    }
  }
  std::vector<int32_t> preserved, lost;
  for (size_t d = 0; d < f.size(); ++d) {
    const bool kept = (f[d].right & ~checker::preserved_closure(f, schemas, f[d].left)) == 0;
    (kept ? preserved : lost).push_back(static_cast<int32_t>(d));
  }
  expect(preserved == n.preserved && lost == n.lost, "wrong preserved and lost dependencies");
  expect(n.target == normal_form::boyce_codd || lost.empty(), "a 3NF result loses a dependency");

  // The result as an input file, written here from its schemas and the
  // input's dependency lines: the chase finds it lossless.
  std::string as_input;
  for (const normalized_schema& s : n.schemas) {
    std::string line;
    for (size_t k = 0; k < s.columns.size(); ++k) {
      line += (k ? "," : "") + n.attributes[static_cast<size_t>(s.columns[k])];
    }
    as_input += (line.empty() ? "," : line) + "\n";
  }
  as_input += "\n";
  for (const std::string& line : n.dependency_lines) as_input += line + "\n";
  std::istringstream chased(as_input);
  std::ostringstream out, console;
  expect(
      run_test(chased, out, console) == 0 && out.str().find(lossless_verdict) != std::string::npos,
      "the chase finds the result not lossless");
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "; ";
  return text;
}

TEST(Normalize, GeneratedInputsAgainstTheCheckerAndTheChase) {
  std::mt19937 rng(17);
  const random_input_shape shape{4, 8, 7, 5, 3, false};
  for (int k = 0; k < 2500; ++k) {
    const std::string input = random_input(rng, shape);
    for (normal_form target : {normal_form::third, normal_form::boyce_codd}) {
      SCOPED_TRACE("input " + std::to_string(k) + " to " + target_name(target) + ":\n" + input);
      const normalization n = normalize(input, target);
      ASSERT_FALSE(n.refused()) << n.fault_message;
      EXPECT_EQ(joined(problems(n)), "");
      if (HasFailure()) return;
    }
  }
}

// The checks above catch a result that is wrong in each way they look at.
TEST(Normalize, CheckerCatchesPlantedFaults) {
  const std::string input = "A,B,C\n\nA,B->C\nC->B\n";
  const normalization good = normalize(input, normal_form::boyce_codd);
  ASSERT_FALSE(good.lost.empty());
  ASSERT_EQ(joined(problems(good)), "");
  struct planted {
    const char* what;
    void (*plant)(normalization&);
  };
  const planted faults[] = {
      {"a schema missing", [](normalization& n) { n.schemas.pop_back(); }},
      {"a schema twice", [](normalization& n) { n.schemas.push_back(n.schemas[0]); }},
      {"schemas joined",
       [](normalization& n) {
         n.schemas[0].columns = set_union(n.schemas[0].columns, n.schemas[1].columns);
         n.schemas.erase(n.schemas.begin() + 1);
       }},
      {"a lost dependency said preserved",
       [](normalization& n) {
         n.preserved.insert(n.preserved.end(), n.lost.begin(), n.lost.end());
         n.lost.clear();
       }},
      {"a wrong form", [](normalization& n) { n.schemas[0].form = normal_form::third; }},
  };
  for (const planted& fault : faults) {
    SCOPED_TRACE(fault.what);
    normalization n = good;
    fault.plant(n);
    EXPECT_NE(joined(problems(n)), "");
  }
}

struct textbook_case {
  const char* name;
  normal_form target;
  const char* input;
  std::vector<std::string> schemas;  // as input lines, in the result's order
  std::vector<int32_t> lost;
  bool merge = true;  // 3NF: left sides that determine each other merged
};

// Known decompositions. Where a textbook lists the schemas in another order,
// or splits on another violation first, only the order of its choices
// differs: the note says so.
// Splits that give the same part twice, or a part within another: each
// schema once in the result (found by a search over generated inputs).
TEST(Normalize, EachSchemaOnce) {
  for (const char* input : {",A,B,C,E\n,A,C,D\n\nA,E,C->B\nE,A->E\nE,->,C\nE,B->B\nA->E\n"
                            "B->B\nD,A->\n",
                            ",\n,A,B,C,D,E,F,G\n\nE,,D->F,A\nF->B\nD->\nF,,G->E\nG,E->F,E\n->\n"}) {
    SCOPED_TRACE(input);
    const normalization n = normalize(input, normal_form::boyce_codd);
    ASSERT_FALSE(n.refused()) << n.fault_message;
    EXPECT_EQ(joined(problems(n)), "");
  }
}

TEST(Normalize, TextbookCases) {
  const textbook_case cases[] = {
      // Street, city, zip: the relation is in 3NF, not in BCNF; BCNF loses
      // street,city->zip. (3NF: the group of zip is dropped within the first.)
      {"street city zip, 3NF",
       normal_form::third,
       "street,city,zip\n\ncity,street->zip\nzip->city\n",
       {"city,street,zip"},
       {}},
      {"street city zip, BCNF",
       normal_form::boyce_codd,
       "street,city,zip\n\ncity,street->zip\nzip->city\n",
       {"city,zip", "street,zip"},
       {0}},
      // Banker and branch (a 3NF synthesis with a group dropped; textbooks
      // list the schema of customer and employee first). Unmerged, as
      // textbooks synthesise it.
      {"customer banker branch, 3NF unmerged",
       normal_form::third,
       "customer_id,employee_id,branch_name,type\n\ncustomer_id,employee_id->type\n"
       "employee_id->branch_name\ncustomer_id,branch_name->employee_id\n",
       {"branch_name,customer_id,employee_id", "customer_id,employee_id,type"},
       {},
       false},
      // Merged: {customer_id, employee_id} and {customer_id, branch_name}
      // have the same closure, so one schema holds both left sides.
      {"customer banker branch, 3NF merged",
       normal_form::third,
       "customer_id,employee_id,branch_name,type\n\ncustomer_id,employee_id->type\n"
       "employee_id->branch_name\ncustomer_id,branch_name->employee_id\n",
       {"branch_name,customer_id,employee_id,type"},
       {}},
      // Customers whose id and e-mail determine each other: one customer
      // table merged, two unmerged.
      {"customer id and e-mail, 3NF merged",
       normal_form::third,
       "order_id,line,customer_id,customer_email,name,phone,product,quantity\n\n"
       "customer_id->customer_email,name\ncustomer_email->customer_id,phone\n"
       "order_id->customer_id\norder_id,line->product,quantity\n",
       {"customer_email,customer_id,name,phone", "line,order_id,product,quantity",
        "customer_id,order_id"},
       {}},
      {"customer id and e-mail, 3NF unmerged",
       normal_form::third,
       "order_id,line,customer_id,customer_email,name,phone,product,quantity\n\n"
       "customer_id->customer_email,name\ncustomer_email->customer_id,phone\n"
       "order_id->customer_id\norder_id,line->product,quantity\n",
       {"customer_email,customer_id,phone", "customer_email,customer_id,name",
        "line,order_id,product,quantity", "customer_id,order_id"},
       {},
       false},
      // Movies: a chain of transitive dependencies.
      {"movie studio president, 3NF",
       normal_form::third,
       "title,year,studio,president,address\n\ntitle,year->studio\nstudio->president\n"
       "president->address\n",
       {"address,president", "president,studio", "studio,title,year"},
       {}},
      // The same in BCNF; textbooks split on studio->president first and
      // list the schemas in another order.
      {"movie studio president, BCNF",
       normal_form::boyce_codd,
       "title,year,studio,president,address\n\ntitle,year->studio\nstudio->president\n"
       "president->address\n",
       {"address,president", "president,studio", "studio,title,year"},
       {}},
      // Class of a university: course, classroom and section (textbooks
      // split on course_id first and list them in that order).
      {"class, BCNF",
       normal_form::boyce_codd,
       "course_id,title,dept_name,credits,sec_id,semester,year,building,room_number,capacity,"
       "time_slot_id\n\ncourse_id->title,dept_name,credits\nbuilding,room_number->capacity\n"
       "course_id,sec_id,semester,year->building,room_number,time_slot_id\n",
       {"building,capacity,room_number", "course_id,credits,dept_name,title",
        "building,course_id,room_number,sec_id,semester,time_slot_id,year"},
       {}},
      // A relation with no dependency is its own key, in BCNF.
      {"no dependency, 3NF", normal_form::third, "A,B\nB,C\n\n", {"A,B,C"}, {}},
      // A key added: no group holds one.
      {"key added, 3NF",
       normal_form::third,
       "A,B,C,D,E\n\nA->B\nB->C\n",
       {"A,B", "B,C", "A,D,E"},
       {}},
  };
  for (const textbook_case& c : cases) {
    SCOPED_TRACE(c.name);
    normalize_request request;
    request.target = c.target;
    request.merge = c.merge;
    std::istringstream in(c.input);
    const normalization n = normalize(in, read_options{}, request);
    ASSERT_FALSE(n.refused()) << n.fault_message;
    // A textbook case is read as meant: a warning would cry wolf (but for
    // the one that says a case without dependencies has none).
    for (const input_warning& w : n.warnings) {
      if (!n.dependencies.empty()) ADD_FAILURE() << w.line << ": " << w.message;
    }
    std::vector<std::string> schemas;
    for (const normalized_schema& s : n.schemas) {
      std::string line;
      for (int32_t a : s.columns) line += (line.empty() ? "" : ",") + n.attributes[a];
      schemas.push_back(line);
    }
    EXPECT_EQ(schemas, c.schemas);
    EXPECT_EQ(n.lost, c.lost);
    EXPECT_EQ(joined(problems(n)), "");
  }
}

TEST(Normalize, RefusalsAndLimits) {
  struct refusal_case {
    const char* input;
    normal_form target;
    uint64_t work;
    int64_t line;
    const char* message;
  };
  const refusal_case cases[] = {
      {"A,B\n\nA-B\n", normal_form::third, 50000000, 3, "the dependency \"A-B\" has no \"->\""},
      {"A,B\n\nA->C\n", normal_form::third, 50000000, 3, "\"C\" is not an attribute of any schema"},
      {"\n\n", normal_form::third, 50000000, 1, "the input has no schema"},
      {"\nA,B,C,D\n\nA->B\nB->C\nC->D\n", normal_form::boyce_codd, 10, 2,
       "the decomposition into BCNF takes more than 10 steps, the limit"},
      {"\nA,B,C,D\n\nA->B\nB->C\nC->D\n", normal_form::third, 3, 2,
       "finding the minimal cover takes more than 3 steps, the limit"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.input);
    normalize_limits limits;
    limits.work = c.work;
    const normalization n = normalize(c.input, c.target, limits);
    EXPECT_EQ(n.fault_line, c.line);
    EXPECT_EQ(n.fault_message, c.message);
    EXPECT_TRUE(n.schemas.empty() || n.refused());
  }
  // A 3NF result whose forms are past the limit says so, and is right all
  // the same; some limit gives one.
  const std::string input = "A,B,C,D,E\n\nA->B\nB->C\nC->D\nD->E\n";
  bool undecided = false;
  for (uint64_t work = 1; work < 2000; ++work) {
    normalize_limits limits;
    limits.work = work;
    const normalization n = normalize(input, normal_form::third, limits);
    if (n.refused()) continue;
    SCOPED_TRACE("work " + std::to_string(work));
    undecided = undecided || std::any_of(n.schemas.begin(), n.schemas.end(),
                                         [](const normalized_schema& s) { return !s.decided; });
    EXPECT_EQ(joined(problems(n)), "");
  }
  EXPECT_TRUE(undecided);
}

}  // namespace

// A->B for 2,000 pairs (R of 4,000 attributes): the A's are on no right
// side, so every key holds them all, and they determine R: the key schema
// is the A's. Finding it, testing which group holds a key, dropping groups
// and each group's BCNF test stay within far less work than a closure of R
// per group or per attribute would take.
TEST(Normalize, SynthesisOfManyPairsWithinTheWorkLimit) {
  const int pairs = 2000;
  std::string schemas, dependencies;
  for (int i = 0; i < pairs; ++i) {
    const std::string a = "A" + std::to_string(i), b = "B" + std::to_string(i);
    schemas += a + "," + b + "\n";
    dependencies += a + "->" + b + "\n";
  }
  normalize_limits limits;
  limits.work = 1000000;
  const normalization n = normalize(schemas + "\n" + dependencies, normal_form::third, limits);
  ASSERT_FALSE(n.refused()) << n.fault_message;
  ASSERT_EQ(n.schemas.size(), static_cast<size_t>(pairs) + 1);
  attribute_set a_columns;
  for (int i = 0; i < pairs; ++i) {
    const auto at = std::find(n.attributes.begin(), n.attributes.end(), "A" + std::to_string(i));
    a_columns.push_back(static_cast<int32_t>(at - n.attributes.begin()));
  }
  std::sort(a_columns.begin(), a_columns.end());
  EXPECT_EQ(n.key, a_columns);
  EXPECT_EQ(n.schemas.back().columns, a_columns);
  for (size_t s = 0; s < n.schemas.size(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(n.schemas[s].decided);
    EXPECT_EQ(n.schemas[s].form, normal_form::boyce_codd);
  }
  EXPECT_TRUE(n.dropped.empty());
}

namespace {

attribute_set to_set(mask m) {
  attribute_set s;
  for (int32_t a = 0; a < 32; ++a) {
    if ((m >> a) & 1) s.push_back(a);
  }
  return s;
}

normalization normalize_as(const std::string& input, const normalize_request& request) {
  std::istringstream in(input);
  return normalize(in, read_options{}, request);
}

std::string names_text(const normalization& n, const attribute_set& s) {
  std::string text;
  for (int32_t a : s) text += (text.empty() ? "" : ",") + n.attributes[static_cast<size_t>(a)];
  return text;
}

}  // namespace

// Merged (the default) and unmerged 3NF: in 3NF, lossless and preserving
// by the checker and the chase; merged, a group's left sides have one
// closure and no two groups share it.
TEST(Normalize, MergedAndUnmergedSynthesisAgainstTheChecker) {
  std::mt19937 rng(2027);
  const random_input_shape shape{4, 8, 8, 5, 3, false};
  for (int k = 0; k < 5000; ++k) {
    const std::string input = random_input(rng, shape);
    for (bool merge : {true, false}) {
      SCOPED_TRACE("input " + std::to_string(k) + (merge ? " merged" : " unmerged") + ":\n" +
                   input);
      normalize_request request;
      request.merge = merge;
      const normalization n = normalize_as(input, request);
      ASSERT_FALSE(n.refused()) << n.fault_message;
      EXPECT_EQ(joined(problems(n)), "");
      std::vector<checker::fd> f;
      for (const input_dependency& d : n.dependencies) {
        f.push_back({to_mask(d.left_columns), to_mask(d.right_columns)});
      }
      std::set<mask> closures;
      for (const synthesis_group& g : n.groups) {
        const mask plus = checker::closure(f, to_mask(g.left));
        EXPECT_TRUE(closures.insert(plus).second || !merge) << "two groups with one closure";
        for (const attribute_set& other : g.merged) {
          EXPECT_EQ(checker::closure(f, to_mask(other)), plus) << "merged, closures differ";
        }
        EXPECT_TRUE(merge || g.merged.empty());
      }
      if (HasFailure()) return;
    }
  }
}

// BCNF with the first split chosen among the violations on R, found by the
// definitions: split into X+ and X with the rest, then a correct BCNF
// result. A dependency that violates no schema is refused, and the
// recommendation of --to auto follows what BCNF loses.
TEST(Normalize, ChosenSplitsAndTheRecommendationAgainstTheChecker) {
  std::mt19937 rng(31);
  const random_input_shape shape{4, 7, 7, 5, 3, false};
  for (int k = 0; k < 3000; ++k) {
    const std::string input = random_input(rng, shape);
    SCOPED_TRACE("input " + std::to_string(k) + ":\n" + input);
    const normalization bcnf = normalize(input, normal_form::boyce_codd);
    ASSERT_FALSE(bcnf.refused());
    std::vector<checker::fd> f;
    for (const input_dependency& d : bcnf.dependencies) {
      f.push_back({to_mask(d.left_columns), to_mask(d.right_columns)});
    }
    const auto width = static_cast<int32_t>(bcnf.attributes.size());
    const mask all = (mask{1} << width) - 1;
    // Every violation X->A of BCNF on R, and a dependency that violates
    // nothing: not implied, trivial, or with a superkey on the left.
    std::vector<std::pair<mask, int>> violations, harmless;
    for (mask x = 0; x <= all; ++x) {
      const mask plus = checker::closure(f, x);
      for (int a = 0; a < width; ++a) {
        if (checker::violates(f, all, 3, x, a)) {
          violations.emplace_back(x, a);
        } else if (!((plus >> a) & 1) || ((x >> a) & 1) || plus == all) {
          harmless.emplace_back(x, a);
        }
      }
    }
    normalize_request request;
    request.target = normal_form::boyce_codd;
    auto chosen = [&](const std::pair<mask, int>& v) {
      const std::string text =
          names_text(bcnf, to_set(v.first)) + "->" + bcnf.attributes[static_cast<size_t>(v.second)];
      normalize_request::chosen_split c;
      c.text = text;
      for (int32_t a : to_set(v.first)) c.left.push_back(bcnf.attributes[static_cast<size_t>(a)]);
      c.right.push_back(bcnf.attributes[static_cast<size_t>(v.second)]);
      return c;
    };
    if (!violations.empty()) {
      const auto v = violations[rng() % violations.size()];
      request.split_on = {chosen(v)};
      const normalization n = normalize_as(input, request);
      ASSERT_FALSE(n.refused()) << n.fault_message;
      EXPECT_EQ(joined(problems(n)), "");
      ASSERT_FALSE(n.splits.empty());
      const mask plus = checker::closure(f, v.first);
      EXPECT_EQ(n.splits[0].chosen, 0);
      // Every choice offered at a split violates BCNF on its schema.
      for (const bcnf_split& split : n.splits) {
        EXPECT_FALSE(split.choices.empty());
        for (const dependency& d : split.choices) {
          EXPECT_TRUE(checker::violates(f, to_mask(split.schema), 3, to_mask(d.left), d.right[0]));
        }
      }
      EXPECT_EQ(to_mask(n.splits[0].first), plus);
      EXPECT_EQ(to_mask(n.splits[0].second), v.first | (all & ~plus));
    }
    if (!harmless.empty()) {
      request.split_on = {chosen(harmless[rng() % harmless.size()])};
      const normalization n = normalize_as(input, request);
      EXPECT_TRUE(n.refused());
      EXPECT_EQ(n.fault_line, 0);
      EXPECT_NE(n.fault_message.find("violates no schema"), std::string::npos);
    }
    normalize_request automatic;
    automatic.automatic = true;
    const normalization a = normalize_as(input, automatic);
    ASSERT_FALSE(a.refused());
    EXPECT_TRUE(a.automatic);
    EXPECT_EQ(a.recommended == normal_form::boyce_codd, bcnf.lost.empty());
    EXPECT_EQ(a.target, a.recommended);
    if (!bcnf.lost.empty()) {
      EXPECT_EQ(a.bcnf_lost, bcnf.lost);
    }
    EXPECT_EQ(joined(problems(a)), "");
    if (HasFailure()) return;
  }
}
