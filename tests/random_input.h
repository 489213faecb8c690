// Small random tests for the chase: a few schemas over a few attributes and
// a few dependencies, every dependency name an attribute.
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
inline std::string random_input(std::mt19937& rng,
                                const random_input_shape& shape) {
  auto below = [&](int n) { return static_cast<int>(rng() % n); };
  const int attribute_count = std::max(
      2 + below(shape.max_attributes - 1), shape.plant_cycle ? 3 : 2);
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
    const std::string p = attribute(picks[0]), q = attribute(picks[1]),
                      z = attribute(picks[2]);
    for (const auto& row : std::vector<std::vector<std::string>>{
             {p}, {q}, {p, q}, {z}}) {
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

#endif  // LOSSLESS_TESTS_RANDOM_INPUT_H_
