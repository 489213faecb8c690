// Functional dependency theory over the columns of a tableau: closures,
// covers, candidate keys, projections, normal forms and dependency
// preservation, each with the steps that justify it. One header for the
// layer; its sources follow its sections: closures_and_covers.cpp,
// projections.cpp, keys.cpp, normal_forms.cpp, preservation.cpp,
// implication.cpp.
//
// Attributes are column indices 0 .. width - 1. A set of attributes is an
// `attribute_set`: indices ascending, each once. R is every column; a schema
// S is a subset of R. Dependencies name columns only: inputs with unknown
// names are refused before any of this runs.
//
// Exponential work cannot always be avoided (whether a schema is in BCNF,
// whether an attribute is prime, are coNP- and NP-complete), so every answer
// that may need much work runs under a `theory_limits` budget and says when
// it stopped short (`complete` false, `decided` false): it never guesses.
#ifndef LOSSLESS_DEPENDENCY_THEORY_H_
#define LOSSLESS_DEPENDENCY_THEORY_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

using attribute_set = std::vector<int32_t>;

struct dependency {
  attribute_set left, right;
  bool operator==(const dependency& o) const { return left == o.left && right == o.right; }
  bool operator<(const dependency& o) const {
    return left != o.left ? left < o.left : right < o.right;
  }
};

// Budgets past which an answer is given up rather than computed.
struct theory_limits {
  // Candidate keys listed per schema; past it the list is incomplete.
  size_t keys = 10000;
  // Elementary steps (an attribute or dependency touched) of one answer: a
  // cover, the keys and normal form of one schema.
  uint64_t work = 50000000;
  // Dependencies held at once while projecting F on a schema.
  size_t projection_dependencies = 20000;
  // Keys held: their attributes plus the 64-bit words of their bit sets
  // (4M: 32 MiB at most).
  size_t key_words = size_t{1} << 22;
  // Attributes of the closures that the cover's steps show, together.
  size_t shown_closures = 1000000;
  // A schema of at most 20 attributes may be projected by the closures of
  // its 2^|S| subsets: the elimination gets this many times their cost
  // first (0: the subsets at once).
  uint64_t elimination_share = 4;
};

// Which dependency added which attributes to a closure, in the order added.
struct closure_step {
  int32_t dependency;  // index into the dependency_set
  attribute_set added;
};

// F over the columns 0 .. width - 1, indexed for closures that take time
// linear in the size of F (a counter per dependency of its left-side
// attributes not yet reached). Holds scratch space: one object is not to be
// used from two threads at once.
class dependency_set {
 public:
  // Sides are made ascending and distinct; an index outside 0 .. width - 1
  // is a caller's error.
  dependency_set(int32_t width, std::vector<dependency> fds);

  int32_t width() const { return width_; }
  const std::vector<dependency>& dependencies() const { return fds_; }

  // X+. With `steps`, the dependencies that added attributes, in order.
  // Dependency `skip` (and every disabled one) is left out.
  attribute_set closure(const attribute_set& x, std::vector<closure_step>* steps = nullptr,
                        int32_t skip = -1) const;
  // X+, or nothing when it needs more than `max_work` steps (those taken,
  // a few past it at most, still count).
  std::optional<attribute_set> bounded_closure(const attribute_set& x, uint64_t max_work) const;
  // Whether every attribute of `y` is in X+.
  bool implies(const attribute_set& x, const attribute_set& y, int32_t skip = -1) const;
  // The dependencies with attribute `a` on the left, ascending; those with
  // an empty left side.
  const std::vector<int32_t>& dependencies_using(int32_t a) const {
    return uses_[static_cast<size_t>(a)];
  }
  const std::vector<int32_t>& dependencies_without_left() const { return empty_left_; }
  // Per attribute, a place that a projection sets for the attributes it
  // meets and clears (to -1) when done: no array of the width per call.
  std::vector<int32_t>& attribute_places() const {
    if (places_.empty()) places_.assign(static_cast<size_t>(width_), -1);
    return places_;
  }
  // Leaves dependency d out of every later closure.
  void disable(int32_t d) { disabled_[static_cast<size_t>(d)] = 1; }

  // Elementary steps taken so far by closures, and by the projections of
  // this set, for budgets.
  uint64_t work() const { return work_; }
  void count_work(uint64_t steps) const { work_ += steps; }

 private:
  // False when it stopped past `cap` steps.
  bool run(const attribute_set& x, std::vector<closure_step>* steps, int32_t skip,
           uint64_t cap = UINT64_MAX) const;

  int32_t width_;
  std::vector<dependency> fds_;
  std::vector<std::vector<int32_t>> uses_;  // per attribute: dependencies with it on the left
  std::vector<int32_t> empty_left_;         // dependencies with an empty left side
  std::vector<char> disabled_;
  mutable std::vector<uint32_t> reached_;  // attribute reached when == epoch_
  mutable std::vector<uint32_t> counted_;  // counter valid when == epoch_
  mutable std::vector<int32_t> missing_;   // left attributes not yet reached
  mutable std::vector<int32_t> order_;     // attributes in the order reached
  mutable std::vector<int32_t> places_;
  mutable uint32_t epoch_ = 0;
  mutable uint64_t work_ = 0;
};

// Steps counted for sorting n items, or for n look-ups in a tree of n: n
// times log2 n, rounded up.
inline uint64_t sort_work(uint64_t n) {
  uint64_t log = 1;
  while (log < 64 && (uint64_t{1} << log) < n) ++log;
  return n * log;
}

// Set operations on attribute sets.
bool is_subset(const attribute_set& a, const attribute_set& b);
attribute_set set_union(const attribute_set& a, const attribute_set& b);
attribute_set set_intersection(const attribute_set& a, const attribute_set& b);
attribute_set set_difference(const attribute_set& a, const attribute_set& b);

// --- Covers ---

// One step of the minimal cover, on a dependency with one right attribute.
struct cover_step {
  enum class action {
    trivial,     // X -> A with A in X: dropped
    repeated,    // met before: dropped
    extraneous,  // `attribute` dropped from the left: A is in (X - B)+
    redundant,   // dropped: A is in X+ under the other dependencies
  };
  action what;
  dependency before;  // right side one attribute
  int32_t attribute = -1;
  attribute_set closure;  // the closure that shows it, (X - B)+ or X+; see below
};

struct cover_result {
  bool complete = false;  // false: past the work budget, no cover given
  // F with one right attribute each, in input order, right sides ascending,
  // and the dependency of F each came from.
  std::vector<dependency> split;
  std::vector<int32_t> split_from;
  std::vector<cover_step> steps;
  // Past limits.shown_closures the steps' closures are left empty.
  bool closures_left_out = false;
  // Sorted by left side, then right side; `canonical` merges equal left sides.
  std::vector<dependency> minimal;
  std::vector<dependency> canonical;
};

// The minimal cover of F: equivalent to F, one right attribute each, no
// extraneous left attribute, no redundant dependency. Left attributes are
// tried in the order of the split dependencies and then of the columns,
// dependencies for redundancy in that order too: the same F gives the same
// cover.
cover_result minimal_cover(const dependency_set& f, const theory_limits& limits = {});

// --- Implication and equivalence ---

// Whether F implies X -> Y: Y within X+, with the closure that shows it.
struct fd_implication {
  bool implied = false;
  attribute_set closure;            // X+
  std::vector<closure_step> steps;  // the dependencies of F that added to it
};
fd_implication implication(const dependency_set& f, const dependency& d);

// Whether F and G have the same closure: each implies every dependency of
// the other. When not, `witness` is the first dependency of F that G does
// not imply (`in_f`), else the first of G that F does not imply.
struct equivalence_result {
  bool equivalent = false;
  int32_t witness = -1;  // index into the set it is in
  bool in_f = true;
};
equivalence_result equivalence(const dependency_set& f, const dependency_set& g);

// --- Projections and keys ---

struct projection_result {
  bool complete = false;  // false: past the budget
  // A cover of the projection of F on S: every dependency X -> A that holds
  // on S follows from these; each has one right attribute, all within S.
  std::vector<dependency> cover;
};

// Projects F on S by eliminating the attributes outside S one at a time
// (each pair X -> B, B Y -> A gives X Y -> A), keeping no dependency whose
// left side contains another's with the same right side. A schema of at
// most 20 attributes whose elimination passes `elimination_share` times the
// cost of its subsets is projected by them instead: X -> A for each X within
// S and A in X+ that no smaller subset of X reaches.
projection_result project(const dependency_set& f, const attribute_set& s,
                          const theory_limits& limits = {});

// How a key was found: S reduced (key -1), or X + (K - Y) reduced for the
// key K (an index into the keys) and the dependency X -> Y of the cover.
struct key_origin {
  int32_t key = -1;
  dependency by;
};

struct key_result {
  bool complete = false;            // false: stopped at the key limit or the budget
  std::vector<attribute_set> keys;  // sorted
  std::vector<key_origin> origins;  // one per key
  attribute_set prime;              // in some key listed
};

// Candidate keys of S under F: the minimal K within S with S within K+.
// `s_cover` is a cover of the projection of F on S (for S = R, F itself).
// Each key found and each dependency X -> Y of the cover give X + (K - Y),
// which contains a key; when none listed is within it, it is reduced to a
// new key (Lucchesi and Osborn): time polynomial in the number of keys.
key_result candidate_keys(const dependency_set& f, const attribute_set& s,
                          const std::vector<dependency>& s_cover, const theory_limits& limits = {});

// --- Normal forms ---

enum class normal_form { first, second, third, boyce_codd };

// "BCNF", "3NF", "2NF" or "1NF".
const char* normal_form_name(normal_form form);

// X -> A with X within S, A in S - X, A in X+, S not within X+.
struct violation {
  attribute_set left;
  int32_t right = -1;
  attribute_set closure;  // X+ within S, which shows it
};

// 4NF and 5NF of a schema, which the chase with MVDs and JDs decides (its
// layer fills this in; FD theory alone leaves it undecided).
struct higher_forms_report {
  bool decided = false;  // 4NF decided; false: past the limits, nothing said
  bool fourth = false;
  bool fifth_decided = false;
  bool fifth = false;
  // The MVD X ->> Y on S (Y within S - X) that breaks 4NF.
  attribute_set mvd_left, mvd_right;
  // The JD on S, not implied by S's keys, that breaks 5NF.
  std::vector<attribute_set> jd;
  uint64_t work = 0;
};

struct schema_report {
  attribute_set schema;
  projection_result projection;
  key_result keys;
  // Exact when `decided`; otherwise the work needed passed a limit.
  bool decided = false;
  normal_form form = normal_form::first;
  // One violating dependency per form missed: BCNF, 3NF, 2NF.
  std::optional<violation> bcnf, third, second;
  higher_forms_report higher;
};

// Keys, primes and the highest normal form of S under F, with one violation
// of each form it misses.
schema_report analyse_schema(const dependency_set& f, const attribute_set& s,
                             const theory_limits& limits = {});

// A BCNF violation of S among the dependencies of a cover of its
// projection, or none when S is in BCNF.
std::optional<violation> bcnf_violation(const dependency_set& f, const attribute_set& s,
                                        const std::vector<dependency>& s_cover);

// --- Dependency preservation ---

struct preservation_step {
  int32_t schema;
  attribute_set added;
};

struct preservation_result {
  bool decided = false;  // false: past the work budget; `preserved` then false
  bool preserved = false;
  // Without `steps` asked for, `reached` and `steps` are left empty and
  // `details_left_out` is true.
  bool details_left_out = false;
  attribute_set reached;  // Z where the loop stopped
  attribute_set missing;  // of the right side, not in Z
  std::vector<preservation_step> steps;
};

// Whether the union of the projections of F on the schemas implies X -> Y,
// without computing them: Z = X; for every schema S, Z gains
// (closure of Z within S) within S; until Z stops growing or holds Y.
// `cache`, when given, keeps the closures within schemas met, for the next
// calls on the same F and schemas.
struct preservation_cache {
  std::map<std::pair<size_t, attribute_set>, attribute_set> within;  // (schema, part of Z)
  size_t held = 0;                                                   // attributes in `within`
  size_t limit = 1000000;                                            // of `held`
  // Per attribute, the schemas holding it (indices ascending).
  std::vector<std::vector<int32_t>> holders;
  const std::vector<std::vector<int32_t>>& holders_of(const std::vector<attribute_set>& schemas,
                                                      int32_t width);
  // Whether the closure of the empty set holds anything, found once.
  std::optional<bool> empty_closure_grows;
  bool empty_set_adds(const dependency_set& f);
  // Scratch of one call, left cleared: per attribute whether it is in Z,
  // per schema the size of its part of Z at its last turn.
  std::vector<char> in_z;
  std::vector<size_t> seen_part;
};
// Per attribute 0 .. width - 1, the indices of the schemas holding it.
std::vector<std::vector<int32_t>> schemas_by_attribute(const std::vector<attribute_set>& schemas,
                                                       int32_t width);
preservation_result preserves(const dependency_set& f, const std::vector<attribute_set>& schemas,
                              const dependency& d, const theory_limits& limits = {},
                              preservation_cache* cache = nullptr, bool with_steps = true);

#endif  // LOSSLESS_DEPENDENCY_THEORY_H_
