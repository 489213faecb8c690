// Generated inputs for the tests and benchmarks: small random ones for the
// chase (a few schemas over a few attributes and a few dependencies, every
// dependency name an attribute), inputs built to be slow, and the chain.
#ifndef LOSSLESS_TESTS_RANDOM_INPUT_H_
#define LOSSLESS_TESTS_RANDOM_INPUT_H_

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

struct random_input_shape {
  int max_rows;        // schemas
  int max_attributes;  // 2 to 26
  int max_fds;
  int max_schema;  // names in a schema
  int max_left;    // names on a left side
  // Mixes in the schemas {P}, {Q}, {P,Q}, {Z} and the dependencies P->Z,
  // Q->Z: passes that pull one cell back and forth, unless other rows and
  // dependencies settle them.
  bool plant_cycle;
};

// The text of an input file of the given shape.
inline std::string random_input(std::mt19937& rng, const random_input_shape& shape) {
  auto below = [&](int n) { return static_cast<int>(rng() % n); };
  const int attribute_count =
      std::max(2 + below(shape.max_attributes - 1), shape.plant_cycle ? 3 : 2);
  auto attribute = [&](int k) { return std::string(1, static_cast<char>('A' + k)); };

  std::vector<std::vector<std::string>> rows(1 + below(shape.max_rows));
  for (auto& row : rows) {
    const int size = 1 + below(std::min(attribute_count, shape.max_schema));
    for (int i = 0; i < size; ++i) row.push_back(attribute(below(attribute_count)));
  }
  std::vector<std::string> used;
  for (const auto& row : rows) used.insert(used.end(), row.begin(), row.end());
  auto names = [&](int most) {
    std::string side;
    const int count = 1 + below(most);
    for (int i = 0; i < count; ++i) {
      side += (i ? "," : "") + used[below(static_cast<int>(used.size()))];
    }
    return side;
  };
  std::vector<std::string> fds(below(shape.max_fds + 1));
  for (auto& fd : fds) fd = names(shape.max_left) + "->" + names(2);

  if (shape.plant_cycle) {
    std::vector<int> picks(attribute_count);
    for (int k = 0; k < attribute_count; ++k) picks[k] = k;
    std::shuffle(picks.begin(), picks.end(), rng);
    const std::string p = attribute(picks[0]), q = attribute(picks[1]), z = attribute(picks[2]);
    for (const auto& row : std::vector<std::vector<std::string>>{{p}, {q}, {p, q}, {z}}) {
      rows.insert(rows.begin() + below(static_cast<int>(rows.size()) + 1), row);
    }
    for (const std::string& fd : {p + "->" + z, q + "->" + z}) {
      fds.insert(fds.begin() + below(static_cast<int>(fds.size()) + 1), fd);
    }
  }

  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + row[i];
    text += "\n";
  }
  text += "\n";
  for (const std::string& fd : fds) text += fd + "\n";
  return text;
}

// The schemas {Ai, Ai+1} for i = 0..n-1 with the dependencies Ai->Ai+1 for
// i = 0..n-1, then A0->An written `repeats` times: each of those reaches
// n + 1 attributes in n steps of preservation, each step with its schema.
inline std::string chain_with_repeats_input(int n, int repeats) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += "A" + std::to_string(i) + ",A" + std::to_string(i + 1) + "\n";
  }
  text += "\n";
  for (int i = 0; i < n; ++i) {
    text += "A" + std::to_string(i) + "->A" + std::to_string(i + 1) + "\n";
  }
  for (int k = 0; k < repeats; ++k) text += "A0->A" + std::to_string(n) + "\n";
  return text;
}

// The schemas {Ai, Ai+1} for i = 0..n-1 with the dependencies Ai->Ai+1 from
// i = n-1 down to 1: every pass moves one step, about n passes (lossless).
inline std::string chain_input(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += "A" + std::to_string(i) + ",A" + std::to_string(i + 1) + "\n";
  }
  text += "\n";
  for (int i = n - 1; i >= 1; --i) {
    text += "A" + std::to_string(i) + "->A" + std::to_string(i + 1) + "\n";
  }
  return text;
}

// Many passes over two rows, as bench/gen_input.py's `steps` family: row 0
// holds A0..An, row 1 A0 and Z, and Ai->Ai+1 from i = n-1 down to 0: row 1
// gains one "a" per pass (lossless).
inline std::string steps_input(int n) {
  std::string text;
  for (int i = 0; i <= n; ++i) text += (i > 0 ? ",A" : "A") + std::to_string(i);
  text += "\nA0,Z\n\n";
  for (int i = n - 1; i >= 0; --i) {
    text += "A" + std::to_string(i) + "->A" + std::to_string(i + 1) + "\n";
  }
  return text;
}

// Long left sides, as bench/gen_input.py's `long` family: the schemas
// {0, Ai, Ai+1} of a chain of n rows, row 0 also holding X0..X(f-1), the
// chain's dependencies, then f dependencies 0,A1,...,An->Xj.
inline std::string long_left_input(int n, int f) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += "0,A" + std::to_string(i) + ",A" + std::to_string(i + 1);
    for (int j = 0; j < f && i == 0; ++j) text += ",X" + std::to_string(j);
    text += "\n";
  }
  text += "\n";
  for (int i = n - 1; i >= 1; --i) {
    text += "A" + std::to_string(i) + "->A" + std::to_string(i + 1) + "\n";
  }
  for (int j = 0; j < f; ++j) {
    text += "0";
    for (int i = 1; i <= n; ++i) text += ",A" + std::to_string(i);
    text += "->X" + std::to_string(j) + "\n";
  }
  return text;
}

// An input built to be slow, as bench/gen_input.py's `slow` family, its
// dependencies shuffled: a backward chain of n steps whose last attribute
// feeds the pair P->Z, Q->Z that never settles; `ballast` dependencies that
// can never write (the right side within the left, or a left side on W,
// which one row alone holds, or the empty name determining itself); every
// chain dependency `repeats` times, spelled differently (sides repeated or
// reordered), and some ballast written twice.
inline std::string slow_input(std::mt19937& rng, int n, int ballast, int repeats) {
  auto below = [&](int k) { return static_cast<int>(rng() % k); };
  auto a = [](int i) { return "A" + std::to_string(i); };
  std::string text;
  for (int i = 0; i < n; ++i) text += a(i) + "," + a(i + 1) + "\n";
  text += a(n) + ",P\nQ\nP,Q\nW,Z,\n\n";
  std::vector<std::string> chain, extra;
  for (int i = n - 1; i >= 1; --i) {
    const std::string l = a(i), r = a(i + 1);
    const std::string spellings[] = {l + "->" + r, l + "," + l + "->" + r, l + "->" + r + "," + l,
                                     l + "->" + r + "," + r};
    for (int k = 0; k < repeats; ++k) chain.push_back(spellings[(k + i) % 4]);
  }
  for (int k = 0; k < ballast; ++k) {
    const int i = 1 + below(n);
    switch (below(4)) {
      case 0:
        extra.push_back(a(i) + "," + a(i - 1) + "->" + a(i));
        break;
      case 1:
        extra.push_back("W->" + a(i));
        break;
      case 2:
        extra.push_back("W," + a(i) + "->" + a(i - 1) + "," + a(i));
        break;
      default:
        extra.push_back("->");
        break;
    }
    if (below(4) == 0) extra.push_back(extra.back());
  }
  // The chain keeps its order; the rest goes anywhere among it.
  std::vector<std::string> fds = chain;
  for (const std::string& fd : extra) {
    fds.insert(fds.begin() + below(static_cast<int>(fds.size()) + 1), fd);
  }
  fds.insert(fds.begin() + below(static_cast<int>(fds.size()) / 4 + 1), a(n) + "->P");
  for (const std::string& fd : {std::string("P->Z"), std::string("Q->Z")}) {
    fds.insert(fds.begin() + below(static_cast<int>(fds.size()) + 1), fd);
  }
  for (const std::string& fd : fds) text += fd + "\n";
  return text;
}

// Many schemas over one F, as bench/gen_input.py's hostile `schemas` kind:
// `schemas` schemas of two attributes each, no attribute in two (the chase
// writes nothing), and `fds` random dependencies over all the attributes,
// 1 to 3 names on the left and one on the right: every schema's projection
// meets most of F.
inline std::string many_schemas_input(std::mt19937& rng, int schemas, int fds) {
  auto x = [](unsigned i) { return "X" + std::to_string(i); };
  const auto width = static_cast<unsigned>(2 * schemas);
  std::string text;
  for (unsigned i = 0; i < width; i += 2) text += x(i) + "," + x(i + 1) + "\n";
  text += "\n";
  for (int k = 0; k < fds; ++k) {
    const unsigned left = 1 + rng() % 3;
    for (unsigned i = 0; i < left; ++i) text += (i ? "," : "") + x(rng() % width);
    text += "->" + x(rng() % width) + "\n";
  }
  return text;
}

#endif  // LOSSLESS_TESTS_RANDOM_INPUT_H_
