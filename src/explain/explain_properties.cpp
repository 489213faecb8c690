// The parts of an explanation besides the chase, computed from the input as
// the explanation holds it.
#include "explain_properties.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

std::vector<std::string> split_at_commas(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    names.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

}  // namespace

bool parse_show_list(const std::string& list, explain_parts& parts, std::string& wrong) {
  parts.chase = false;
  for (const std::string& word : split_at_commas(list)) {
    if (word == "chase" || word == "all") parts.chase = true;
    if (word == "preservation" || word == "all") parts.preservation = true;
    if (word == "normal-forms" || word == "all") parts.normal_forms = true;
    if (word == "keys" || word == "all") parts.keys = true;
    if (word == "cover" || word == "all") parts.cover = true;
    if (word != "chase" && word != "preservation" && word != "normal-forms" && word != "keys" &&
        word != "cover" && word != "all") {
      wrong = word;
      return false;
    }
  }
  return true;
}

explained_properties explain_properties(const explanation& e, const explain_parts& parts,
                                        std::string& unknown, const properties_limits& limits) {
  explained_properties p;
  std::vector<attribute_set> asked;
  for (const std::string& list : parts.closures) {
    attribute_set of;
    for (const std::string& name : split_at_commas(list)) {
      const auto at = std::lower_bound(e.attributes.begin(), e.attributes.end(), name);
      if (at == e.attributes.end() || *at != name) {
        unknown = name;
        return p;
      }
      of.push_back(static_cast<int32_t>(at - e.attributes.begin()));
    }
    std::sort(of.begin(), of.end());
    of.erase(std::unique(of.begin(), of.end()), of.end());
    asked.push_back(std::move(of));
  }
  {
    // Each set once, in the order first asked for.
    std::set<attribute_set> met;
    std::vector<attribute_set> distinct;
    for (attribute_set& of : asked) {
      if (met.insert(of).second) distinct.push_back(std::move(of));
    }
    asked = std::move(distinct);
  }
  // The bytes a name takes where shown, its separator counted.
  std::vector<size_t> name_bytes(e.attributes.size());
  for (size_t c = 0; c < e.attributes.size(); ++c) name_bytes[c] = e.attributes[c].size() + 1;
  auto bytes_of = [&](const attribute_set& s) {
    size_t bytes = 0;
    for (int32_t c : s) bytes += name_bytes[static_cast<size_t>(c)];
    return bytes;
  };

  std::vector<dependency> fds;
  fds.reserve(e.dependencies.size());
  for (const input_dependency& d : e.dependencies) fds.push_back({d.left_columns, d.right_columns});
  const dependency_set f(e.columns, std::move(fds));
  // Each answer gets its own budget, within what is left of the totals.
  size_t keys_held = 0, key_words_held = 0;
  auto budget = [&] {
    theory_limits each = limits.each;
    each.work = std::min(each.work, limits.total_work - std::min(limits.total_work, f.work()));
    each.keys = std::min(each.keys, limits.total_keys - std::min(limits.total_keys, keys_held));
    each.key_words = std::min(
        each.key_words, limits.total_key_words - std::min(limits.total_key_words, key_words_held));
    return each;
  };
  // The projections' covers are not shown: only their size is kept.
  size_t key_name_bytes_held = 0;
  auto analyse = [&](const attribute_set& s) {
    theory_limits each = budget();
    // An attribute of a key held costs at most the longest name of S.
    size_t longest = 0;
    for (int32_t c : s) longest = std::max(longest, e.attributes[static_cast<size_t>(c)].size());
    const size_t name_bytes_left =
        limits.total_key_name_bytes - std::min(limits.total_key_name_bytes, key_name_bytes_held);
    each.key_words = std::min(each.key_words, name_bytes_left / (longest + 1));
    schema_report r = analyse_schema(f, s, each);
    keys_held += r.keys.keys.size();
    for (const attribute_set& k : r.keys.keys) {
      key_words_held += k.size() + (s.size() + 63) / 64;
      for (int32_t c : k) key_name_bytes_held += e.attributes[static_cast<size_t>(c)].size() + 1;
    }
    r.projection.cover = {};
    return r;
  };

  for (attribute_set& of : asked) {
    explained_closure c;
    c.closure = f.closure(of, &c.steps);
    c.of = std::move(of);
    p.closures.push_back(std::move(c));
  }
  if (parts.cover) {
    p.cover = minimal_cover(f, budget());
    // Long names make long closures: past the bytes allowed, the later
    // steps show none.
    size_t shown = 0;
    for (cover_step& s : p.cover->steps) {
      if (s.closure.empty()) continue;
      shown += bytes_of(s.closure);
      if (shown > limits.shown_cover_name_bytes) {
        attribute_set().swap(s.closure);
        p.cover->closures_left_out = true;
        shown = limits.shown_cover_name_bytes + 1;
      }
    }
  }
  if (parts.keys || parts.normal_forms) {
    attribute_set all(static_cast<size_t>(e.columns));
    for (int32_t c = 0; c < e.columns; ++c) all[static_cast<size_t>(c)] = c;
    p.relation = analyse(all);
  }
  if (parts.normal_forms) {
    for (const auto& s : e.schema_columns) p.schemas.push_back(analyse(s));
  }
  if (parts.preservation) {
    p.preservation_shown = true;
    preservation_cache cache;
    // Equal dependencies have equal answers: each is decided once.
    std::map<dependency, size_t> first_met;
    size_t shown = 0, shown_bytes = 0;
    for (const dependency& d : f.dependencies()) {
      const auto met = first_met.emplace(d, p.preservation.size());
      const bool with_steps =
          shown < limits.shown_preservation && shown_bytes < limits.shown_preservation_name_bytes;
      if (met.second) {
        p.preservation.push_back(preserves(f, e.schema_columns, d, budget(), &cache, with_steps));
      } else {
        const preservation_result& earlier = p.preservation[met.first->second];
        preservation_result r;
        r.decided = earlier.decided;
        r.preserved = earlier.preserved;
        r.missing = earlier.missing;
        r.details_left_out = earlier.details_left_out || !with_steps;
        if (!r.details_left_out) {
          r.reached = earlier.reached;
          r.steps = earlier.steps;
        }
        p.preservation.push_back(std::move(r));
      }
      preservation_result& r = p.preservation.back();
      if (r.details_left_out) continue;
      size_t size = r.reached.size(), bytes = bytes_of(r.reached);
      // A step is shown with its schema's attributes.
      for (const preservation_step& s : r.steps) {
        const attribute_set& schema = e.schema_columns[static_cast<size_t>(s.schema)];
        size += s.added.size() + schema.size();
        bytes += bytes_of(s.added) + bytes_of(schema);
      }
      if (shown + size > limits.shown_preservation ||
          shown_bytes + bytes > limits.shown_preservation_name_bytes) {
        // Swapped out, so that their memory goes too.
        std::vector<preservation_step>().swap(r.steps);
        attribute_set().swap(r.reached);
        r.details_left_out = true;
        shown = limits.shown_preservation;  // and those of every later one
      } else {
        shown += size;
        shown_bytes += bytes;
      }
    }
  }
  return p;
}

std::optional<bool> preserving(const explained_properties& p) {
  bool decided = true;
  for (const preservation_result& r : p.preservation) {
    if (r.decided && !r.preserved) return false;
    decided = decided && r.decided;
  }
  if (!decided) return std::nullopt;
  return true;
}
