// The judges of lossless-check against the brute-force answer checker of
// tests/support, on thousands of generated exercises: for each, sheets of
// generated answers (right ones, found by the checker's own algorithms in a
// random order so that different correct covers and decompositions come
// up, and mutations of them: a dropped or an added attribute, an extra
// dependency, a non-minimal key, a wrong cell), written in the notation,
// read and judged by the library; the two must agree on every part, right
// or wrong and the category.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "answer_checker.h"
#include "check.h"
#include "theory_checker.h"

namespace {

using answer_checker::exercise;
using answer_checker::tableau;
using answer_checker::verdict;
using checker::fd;
using checker::mask;

// Bit a of a mask stands for the attribute 'A' + a throughout. Everything random in the test comes
// out of this one rng, so an extra draw anywhere changes the exercises and answers after it. How
// shuffle uses the rng is left to the standard library, so another library can generate other
// exercises from the same seed.
struct generator {
  std::mt19937 rng;
  // Gives 0 to n - 1. n must be above 0, since a remainder by 0 is undefined; code that picks from
  // a list has to know that it holds something.
  int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  bool coin() { return below(2) == 0; }

  // Draws count attributes with repeats, so the set may be smaller than count: draws 2, 2 and 0
  // give {A,C}. count runs from 1 to most, or from 0 to most with may_be_empty.
  mask random_set(int width, int most, bool may_be_empty) {
    mask m = 0;
    const int count = (may_be_empty ? 0 : 1) + below(most + (may_be_empty ? 1 : 0));
    for (int i = 0; i < count; ++i) m |= mask{1} << below(width);
    return m;
  }

  // Two to five attributes, one to four schemas, up to four dependencies. The two sides are drawn
  // independently, so trivial dependencies such as A,B->A and repeated ones can come up and reach
  // the judges.
  exercise make_exercise() {
    exercise x;
    x.width = 2 + below(4);
    const int rows = 1 + below(4);
    for (int r = 0; r < rows; ++r) x.schemas.push_back(random_set(x.width, 3, false));
    // Every attribute in some schema, so that the columns are A, B, ...
    for (int a = 0; a < x.width; ++a) {
      mask all = 0;
      for (mask s : x.schemas) all |= s;
      // The schema that takes the missing attribute may grow past the three drawn: a lone {A} with
      // width 5 ends as {A,B,C,D,E}.
      if ((all >> a & 1) == 0) x.schemas[static_cast<size_t>(below(rows))] |= mask{1} << a;
    }
    const int fds = below(5);
    for (int d = 0; d < fds; ++d) {
      x.fds.push_back({random_set(x.width, 2, false), random_set(x.width, 2, false)});
    }
    return x;
  }

  // Written with commas or together, as students do.
  std::string set(mask m) {
    std::string out;
    // One toss per set: the mask 5 is written A,C or AC. The two sides of a dependency toss
    // separately, so A,B->CD is possible.
    const bool commas = coin();
    for (int a = 0; a < 26; ++a) {
      if ((m >> a & 1) == 0) continue;
      if (!out.empty() && commas) out += ",";
      out += static_cast<char>('A' + a);
    }
    return out.empty() ? "{}" : out;
  }
  std::string dependency(const fd& d) { return set(d.left) + "->" + set(d.right); }
  std::string dependencies(const std::vector<fd>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "; " : "") + dependency(list[i]);
    return out;
  }
  std::string sets(const std::vector<mask>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "; " : "") + set(list[i]);
    return out;
  }

  // Exactly one attribute is added or dropped, so the result differs from m whatever is drawn.
  mask toggled(mask m, int width) { return m ^ (mask{1} << below(width)); }

  // A minimal cover by the textbook algorithm, its choices in random order.
  std::vector<fd> minimal_cover(const exercise& x) {
    std::vector<fd> g;
    // First the right sides are split: A->B,C becomes A->B and A->C, so that the later steps deal
    // with one attribute at a time.
    for (const fd& d : x.fds) {
      for (int a = 0; a < x.width; ++a) {
        if ((d.right >> a & 1) != 0) g.push_back({d.left, mask{1} << a});
      }
    }
    std::shuffle(g.begin(), g.end(), rng);
    // Next the left sides are shortened. d refers into g, so each closure already uses the sides
    // shortened before it, and g stays equivalent after every step. With A->B and A,B->C the
    // closure of {A} holds C, so B goes and A->C is left.
    for (fd& d : g) {
      std::vector<int> order;
      for (int b = 0; b < x.width; ++b) order.push_back(b);
      std::shuffle(order.begin(), order.end(), rng);
      for (int b : order) {
        const mask less = d.left & ~(mask{1} << b);
        if (less != d.left && (checker::closure(g, less) & d.right) == d.right) d.left = less;
      }
    }
    std::shuffle(g.begin(), g.end(), rng);
    // Last, a dependency goes if the others still yield it; trivial ones go here too. After a
    // removal i stays, because the next dependency has moved into its place. One pass is enough:
    // removals only shrink what the others yield, so a dependency once needed stays needed.
    for (size_t i = 0; i < g.size();) {
      std::vector<fd> others = g;
      others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
      if ((checker::closure(others, g[i].left) & g[i].right) == g[i].right) {
        g = others;
      } else {
        ++i;
      }
    }
    return g;
  }

  // Gathers equal left sides, A->B and A->C into A->B,C, which turns a minimal cover into a
  // canonical one. out holds each left side once, so the first match is the only one.
  std::vector<fd> merged(std::vector<fd> g) {
    std::vector<fd> out;
    for (const fd& d : g) {
      auto same =
          std::find_if(out.begin(), out.end(), [&](const fd& o) { return o.left == d.left; });
      if (same == out.end()) {
        out.push_back(d);
      } else {
        same->right |= d.right;
      }
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
  }

  static std::vector<mask> without_contained(const std::vector<mask>& schemas) {
    std::vector<mask> out;
    for (size_t a = 0; a < schemas.size(); ++a) {
      bool contained = false;
      for (size_t b = 0; b < schemas.size(); ++b) {
        // Of equal schemas the first stays, by a > b; without that test each copy would count as
        // contained in the other and both would vanish. {A,B}, {A,B}, {A} leaves one {A,B}.
        if (a != b && (schemas[a] & ~schemas[b]) == 0 && (schemas[a] != schemas[b] || a > b)) {
          contained = true;
        }
      }
      if (!contained) out.push_back(schemas[a]);
    }
    return out;
  }

  // Third normal form by synthesis: a schema for each left side of a canonical cover, then a key
  // if no schema holds one. An attribute that the cover does not mention is in every key, so the
  // key step brings it in as well. With no dependencies the only schema is R itself.
  std::vector<mask> synthesis(const exercise& x) {
    std::vector<mask> schemas;
    for (const fd& d : merged(minimal_cover(x))) schemas.push_back(d.left | d.right);
    const std::vector<mask> keys = checker::keys(x.fds, x.all());
    const bool has_key = std::any_of(schemas.begin(), schemas.end(), [&](mask s) {
      return checker::is_superkey(x.fds, x.all(), s);
    });
    if (!has_key)
      schemas.push_back(keys[static_cast<size_t>(below(static_cast<int>(keys.size())))]);
    schemas = without_contained(schemas);
    std::shuffle(schemas.begin(), schemas.end(), rng);
    return schemas;
  }

  std::vector<mask> bcnf_split(const exercise& x) {
    std::vector<mask> schemas{x.all()};
    // k moves on only when schemas[k] has no violation, so both halves of a split are examined:
    // one takes the place of s, the other goes to the end.
    for (size_t k = 0; k < schemas.size();) {
      const mask s = schemas[k];
      std::vector<mask> lefts;
      // Every subset of s is at most s as a number, so counting up to s meets them all, and
      // numbers with a bit outside s are skipped. A violating left side determines something more
      // within s, but not all of it.
      for (mask l = 0; l <= s; ++l) {
        if ((l & ~s) != 0) continue;
        const mask gained = checker::closure(x.fds, l) & s & ~l;
        if (gained != 0 && !checker::is_superkey(x.fds, s, l)) lefts.push_back(l);
      }
      if (lefts.empty()) {
        ++k;
        continue;
      }
      const mask l = lefts[static_cast<size_t>(below(static_cast<int>(lefts.size())))];
      // The halves share l, and l determines plus, so the split is lossless. Both are smaller than
      // s, which ends the loop: plus lacks something because l is no superkey, the other lacks
      // what l gained. {A,B,C} with A->B and l = {A} gives {A,B} and {A,C}.
      const mask plus = checker::closure(x.fds, l) & s;
      schemas[k] = plus;
      schemas.push_back(l | (s & ~plus));
    }
    schemas = without_contained(schemas);
    std::shuffle(schemas.begin(), schemas.end(), rng);
    return schemas;
  }

  // A tableau as labels: "a", or a label of the answer's own making.
  std::string tableau_text(const tableau& t) {
    std::string out;
    // A cell is -1 for "a", otherwise the first row of its column with the same symbol. Depending
    // on the style, 1 in the third column is written b23, x10 or b_12. Style 1 leaves out the
    // column, so equal labels in two columns need not be one symbol.
    const int style = below(3);
    for (size_t r = 0; r < t.size(); ++r) {
      out += " ";
      for (size_t c = 0; c < t[r].size(); ++c) {
        const int v = t[r][c];
        std::string label = v < 0        ? "a"
                            : style == 0 ? "b" + std::to_string(v + 1) + std::to_string(c + 1)
                            : style == 1 ? "x" + std::to_string(v * 7 + 3)
                                         : "b_" + std::to_string(v) + std::to_string(c);
        out += " " + label;
      }
      out += "\n";
    }
    return out;
  }

  // One cell changed: to "a", to a symbol of its own, or to the symbol
  // of another row of its column.
  tableau wrong_cell(const tableau& t) {
    std::vector<std::vector<std::string>> labels(t.size());
    for (size_t r = 0; r < t.size(); ++r) {
      for (int v : t[r]) labels[r].push_back(v < 0 ? "a" : "s" + std::to_string(v));
    }
    const size_t r = static_cast<size_t>(below(static_cast<int>(t.size())));
    const size_t c = static_cast<size_t>(below(static_cast<int>(t[r].size())));
    // Runs from -2 to the last row. The row chosen may be r itself or hold the same symbol, and
    // then nothing changes, so the verdict has to be asked of the checker afterwards.
    const int other = below(static_cast<int>(t.size()) + 2) - 2;
    labels[r][c] = other == -2   ? "a"
                   : other == -1 ? "fresh"
                                 : labels[static_cast<size_t>(other)][c];
    tableau out = t;
    // Symbols are numbered again by first row, because changing a first occurrence renames the
    // rest: the column 0, 0, 0 with a fresh first cell becomes 0, 1, 1. The map starts empty in
    // each column.
    for (size_t col = 0; col < t[0].size(); ++col) {
      std::map<std::string, int> first;
      for (size_t q = 0; q < t.size(); ++q) {
        const std::string& l = labels[q][col];
        if (!first.count(l)) first[l] = static_cast<int>(q);
        out[q][col] = l == "a" ? -1 : first[l];
      }
    }
    return out;
  }
};

struct expected_part {
  std::string line;  // the part in the notation
  verdict v;
};

}  // namespace

// Each exercise goes two ways: as masks to the checker, as text to the library. The verdicts are
// computed from the answers after mutation, so a mutation that happens to leave an answer right
// does no harm.
TEST(check_agreement, judges_agree_with_the_brute_force_checker_part_by_part) {
  generator g{std::mt19937(20270102)};
  std::map<std::string, std::map<std::string, int>> seen;  // part kind: category: count
  int parts = 0, exercises = 0;
  for (int n = 0; n < 5000; ++n) {
    const exercise x = g.make_exercise();
    std::string text;
    for (mask s : x.schemas) {
      std::string row;
      for (int a = 0; a < x.width; ++a) {
        if ((s >> a & 1) != 0)
          row += std::string(row.empty() ? "" : ",") + static_cast<char>('A' + a);
      }
      text += row + "\n";
    }
    text += "\n";
    for (const fd& d : x.fds) {
      std::string left, right;
      for (int a = 0; a < x.width; ++a) {
        if ((d.left >> a & 1) != 0)
          left += std::string(left.empty() ? "" : ",") + static_cast<char>('A' + a);
        if ((d.right >> a & 1) != 0)
          right += std::string(right.empty() ? "" : ",") + static_cast<char>('A' + a);
      }
      text += left + "->" + right + "\n";
    }
    const check_exercise cx = read_exercise(text);
    ASSERT_FALSE(cx.refused()) << text << cx.e.fault_message;
    ASSERT_EQ(cx.e.columns, x.width) << text;
    ++exercises;
    const std::vector<mask> keys = checker::keys(x.fds, x.all());
    for (int sheet_number = 0; sheet_number < 3; ++sheet_number) {
      std::vector<std::pair<std::string, expected_part>> sheet;  // kind, part
      // Parts keep the order in which they are added; the judgments are matched to them by
      // position.
      auto add = [&](const std::string& kind, const std::string& line, verdict v) {
        sheet.push_back({kind, {line, v}});
      };
      const bool yes = g.coin();
      add("lossless", "lossless: " + std::string(yes ? "yes" : "no"),
          answer_checker::lossless(x, yes));
      {
        std::vector<fd> lost, kept;
        for (const fd& d : x.fds) {
          const bool l =
              (checker::preserved_closure(x.fds, x.schemas, d.left) & d.right) != d.right;
          (l ? lost : kept).push_back(d);
        }
        // Right three times in four: lost.empty() is the true verdict, and a draw of 0 inverts it.
        // It must be taken before the mutations below change lost.
        bool verdict_yes = lost.empty() != (g.below(4) == 0);
        const int mutation = g.below(4);
        if (mutation == 1 && !lost.empty())
          lost.erase(lost.begin() + g.below(static_cast<int>(lost.size())));
        if (mutation == 2 && !kept.empty())
          lost.push_back(kept[static_cast<size_t>(g.below(static_cast<int>(kept.size())))]);
        // The null pointer says that no list was given, which is a different answer from an empty
        // list.
        if (mutation == 0) {
          add("preserving", "preserving: " + std::string(verdict_yes ? "yes" : "no"),
              answer_checker::preserving(x, verdict_yes, nullptr));
        } else {
          add("preserving",
              "preserving: " + std::string(verdict_yes ? "yes" : "no") +
                  "; lost: " + g.dependencies(lost),
              answer_checker::preserving(x, verdict_yes, &lost));
        }
      }
      {
        std::vector<mask> given = keys;
        std::shuffle(given.begin(), given.end(), g.rng);
        // Setting a bit that is set, or clearing one that is clear, leaves the key as it was.
        // Clearing its only attribute gives {}, and erasing the only key gives an empty list.
        const int mutation = g.below(5);
        const size_t k = static_cast<size_t>(g.below(static_cast<int>(given.size())));
        if (mutation == 1) given[k] |= mask{1} << g.below(x.width);     // maybe not minimal
        if (mutation == 2) given[k] &= ~(mask{1} << g.below(x.width));  // maybe no superkey
        if (mutation == 3) given.erase(given.begin() + static_cast<std::ptrdiff_t>(k));
        add("keys", "keys: " + g.sets(given), answer_checker::keys(x, given));
      }
      {
        mask p = checker::prime(x.fds, x.all());
        if (g.coin()) p = g.toggled(p, x.width);
        add("prime", "prime: " + g.set(p), answer_checker::prime(x, p));
      }
      {
        const mask of = g.random_set(x.width, 2, true);
        mask c = checker::closure(x.fds, of);
        if (g.coin()) c = g.toggled(c, x.width);
        add("closure", "closure " + g.set(of) + ": " + g.set(c), answer_checker::closure(x, of, c));
      }
      {
        const mask k = g.random_set(x.width, x.width, false);
        const bool answer = g.coin();
        add("superkey", "superkey " + g.set(k) + ": " + (answer ? "yes" : "no"),
            answer_checker::superkey(x, k, answer));
        const fd d{g.random_set(x.width, 2, false), g.random_set(x.width, 2, false)};
        add("implies", "implies " + g.dependency(d) + ": " + (answer ? "no" : "yes"),
            answer_checker::implies(x, d, !answer));
      }
      {
        // -1 stands for the whole relation R; from 0 on it is an index into the schemas, which are
        // named from R1.
        const int schema = g.below(static_cast<int>(x.schemas.size()) + 1) - 1;
        const mask s = schema < 0 ? x.all() : x.schemas[static_cast<size_t>(schema)];
        const char* names[] = {"1NF", "2NF", "3NF", "BCNF"};
        int form = checker::normal_form(x.fds, s);
        if (g.coin()) form = g.below(4);
        const std::string label = schema < 0 ? "R" : "R" + std::to_string(schema + 1);
        add("nf", "nf " + label + ": " + names[form], answer_checker::normal_form(x, s, form));
        const int which = 1 + g.below(3);  // 2NF, 3NF, BCNF as the checker counts
        const char* forms[] = {"", "2nf", "3nf", "bcnf"};
        std::vector<fd> listed, others;
        // A dependency is listed if it lies within s and at least one attribute of its right side
        // violates the form. One that reaches outside s goes to others unexamined.
        for (const fd& d : x.fds) {
          const bool within = ((d.left | d.right) & ~s) == 0;
          bool v = false;
          for (int a = 0; a < x.width && within; ++a) {
            v = v || ((d.right >> a & 1) != 0 && checker::violates(x.fds, s, which, d.left, a));
          }
          (v ? listed : others).push_back(d);
        }
        const int mutation = g.below(4);
        if (mutation == 1 && !listed.empty()) listed.pop_back();
        if (mutation == 2 && !others.empty()) listed.push_back(others[0]);
        std::shuffle(listed.begin(), listed.end(), g.rng);
        add("violations",
            "violations " + std::string(forms[which]) + (schema < 0 ? "" : " " + label) + ": " +
                g.dependencies(listed),
            answer_checker::violations(x, s, which, listed));
      }
      for (const bool canonical : {false, true}) {
        std::vector<fd> cover = g.minimal_cover(x);
        if (canonical) cover = g.merged(cover);
        // The cover can be empty, for instance when F holds only trivial dependencies, hence the
        // tests before each pick. Mutations 3 and 4 change nothing if the attribute is already
        // there.
        const int mutation = g.below(5);
        if (mutation == 1 && !x.fds.empty())
          cover.push_back(x.fds[static_cast<size_t>(g.below(static_cast<int>(x.fds.size())))]);
        if (mutation == 2 && !cover.empty())
          cover.erase(cover.begin() + g.below(static_cast<int>(cover.size())));
        if (mutation == 3 && !cover.empty()) cover[0].left |= mask{1} << g.below(x.width);
        if (mutation == 4 && !cover.empty()) cover[0].right |= mask{1} << g.below(x.width);
        add(canonical ? "canonical cover" : "cover",
            std::string(canonical ? "canonical cover: " : "cover: ") + g.dependencies(cover),
            answer_checker::cover(x, cover, canonical));
      }
      for (const bool third : {true, false}) {
        std::vector<mask> d = third ? g.synthesis(x) : g.bcnf_split(x);
        const int mutation = g.below(5);
        // d is not empty: synthesis adds a key when it has no schema, and the split starts from R.
        // Mutation 3 keeps at least one schema; mutation 1 can leave an empty one, written {}.
        const size_t k = static_cast<size_t>(g.below(static_cast<int>(d.size())));
        if (mutation == 1) d[k] &= ~(mask{1} << g.below(x.width));  // a dropped attribute
        if (mutation == 2) d[k] |= mask{1} << g.below(x.width);     // an added one
        if (mutation == 3 && d.size() > 1) d.erase(d.begin() + static_cast<std::ptrdiff_t>(k));
        add(third ? "3nf" : "bcnf", std::string(third ? "3nf: " : "bcnf: ") + g.sets(d),
            answer_checker::decomposition(x, d, third));
      }
      {
        // The tool's own tableaux, in the checker's form.
        auto tool_tableau = [&](const std::vector<int32_t>& codes) {
          tableau t(static_cast<size_t>(cx.e.rows), std::vector<int>(static_cast<size_t>(x.width)));
          for (int r = 0; r < cx.e.rows; ++r) {
            for (int c = 0; c < x.width; ++c) {
              // Code 0 is "a"; the other codes matter only by equality. The column 5, 0, 5 becomes
              // 0, -1, 0.
              const int32_t code = cx.e.cell(codes, r, c);
              int first = r;
              for (int q = 0; q < r; ++q) {
                if (cx.e.cell(codes, q, c) == code) {
                  first = q;
                  break;
                }
              }
              t[static_cast<size_t>(r)][static_cast<size_t>(c)] = code == 0 ? -1 : first;
            }
          }
          return t;
        };
        // A chase may stop at a pass that has a row all "a", so such tableaux count as final
        // beside the tool's last one. tool_pass gets the first pass only and stays empty if there
        // was none.
        std::vector<tableau> tool_pass, tool_final{tool_tableau(cx.e.final_tableau)};
        for (size_t k = 0; k < cx.e.passes.size(); ++k) {
          const tableau t = tool_tableau(cx.e.passes[k].tableau);
          if (k == 0) tool_pass.push_back(t);
          const bool all_a = std::any_of(t.begin(), t.end(), [](const std::vector<int>& row) {
            return std::all_of(row.begin(), row.end(), [](int v) { return v < 0; });
          });
          if (all_a) tool_final.push_back(t);
        }
        const tableau start = answer_checker::initial(x);
        const std::vector<tableau> all = answer_checker::reachable(x, start);
        tableau pass = all[static_cast<size_t>(g.below(static_cast<int>(all.size())))];
        if (g.below(4) == 0 && !tool_pass.empty()) pass = tool_pass[0];
        if (g.below(3) == 0) pass = g.wrong_cell(pass);
        const verdict pv = answer_checker::tableau_answer(x, start, pass, false, tool_pass);
        add("tableau", "tableau after pass 1:\n" + g.tableau_text(pass), pv);
        // The final tableau is judged from the pass given above it if that was right, else from
        // the initial tableau, so a wrong pass does not spoil it. The pass therefore has to stand
        // before the final tableau in the sheet.
        const tableau previous = pv.right ? pass : start;
        const std::vector<tableau> after = answer_checker::reachable(x, previous);
        tableau last = answer_checker::final_tableau(x);
        // 0 keeps the checker's final tableau, 1 takes one reached on the way, which may not be
        // final, 2 changes a cell, and 3 takes a tableau where the tool's chase may end.
        const int choice = g.below(4);
        if (choice == 1) last = after[static_cast<size_t>(g.below(static_cast<int>(after.size())))];
        if (choice == 2) last = g.wrong_cell(last);
        if (choice == 3)
          last = tool_final[static_cast<size_t>(g.below(static_cast<int>(tool_final.size())))];
        add("tableau final", "tableau final:\n" + g.tableau_text(last),
            answer_checker::tableau_answer(x, previous, last, true, tool_final));
      }

      std::string answer;
      // tableau_text ends its last row itself, so this newline leaves an empty line after a
      // tableau.
      for (const auto& part : sheet) answer += part.second.line + "\n";
      const answer_sheet read = read_answer_notation(cx, answer, "generated");
      ASSERT_TRUE(read.faults.empty()) << answer << read.faults[0].message;
      const graded_sheet graded = judge_sheet(cx, read);
      // The loop below pairs by index, so a part dropped or merged by the reader has to stop the
      // test here.
      ASSERT_EQ(graded.parts.size(), sheet.size()) << text << answer;
      for (size_t k = 0; k < sheet.size(); ++k) {
        const verdict& want = sheet[k].second.v;
        const judgment& got = graded.parts[k];
        EXPECT_EQ(got.right, want.right) << text << sheet[k].second.line << "\n" << got.reason;
        EXPECT_EQ(got.category, want.category) << text << sheet[k].second.line << "\n"
                                               << got.reason;
        ++seen[sheet[k].first][want.category];
        ++parts;
      }
      // Stops at the first sheet with a mismatch, after all its parts have been compared.
      if (::testing::Test::HasFailure()) return;
    }
  }
  std::cout << "agreement: " << parts << " parts of " << exercises << " exercises\n";
  for (const auto& [kind, categories] : seen) {
    std::cout << "  " << kind << ":";
    for (const auto& [category, count] : categories) std::cout << " " << category << " " << count;
    std::cout << "\n";
    // Each kind met right answers and wrong ones.
    EXPECT_GT(categories.count("right"), 0u) << kind;
    // With the check above this asks for at least one category besides "right", so mutations that
    // no longer produced wrong answers would be noticed.
    EXPECT_GT(categories.size(), 1u) << kind;
  }
}
