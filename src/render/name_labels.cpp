// The short labels that stand for long names in text, markdown and LaTeX:
// a name of 500 KB written in every row of a table, every step and every
// list would make the output grow with the name's length times the
// table's size. Each long name is written in full once, in a legend.
#include <ostream>
#include <string>

#include "explain_render.h"

size_t name_labels::hash::operator()(std::string_view name) const {
  // Its length and at most 16 bytes from either end: hashing a long name
  // whole at every look-up would cost its length each time.
  const size_t piece = std::min<size_t>(16, name.size());
  return std::hash<std::string_view>{}(name.substr(0, piece)) * 31 +
         std::hash<std::string_view>{}(name.substr(name.size() - piece)) + name.size();
}

namespace {

// The first bytes of the name, cut at the start of a UTF-8 character.
std::string_view prefix_of(const std::string& name) {
  size_t end = std::min<size_t>(16, name.size());
  while (end > 0 && end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
    --end;
  }
  return std::string_view(name).substr(0, end);
}

}  // namespace

name_labels::name_labels(const input_reading& e) : attributes_(&e.attributes) {
  // Every name the output shows, to keep a label from being one of them.
  std::unordered_map<std::string_view, int, hash> taken;
  for (const std::string& name : e.attributes) taken.emplace(name, 0);
  for (const std::string& name : e.dropped) taken.emplace(name, 0);
  for (const std::string& name : e.schema_names) taken.emplace(name, 0);
  size_t k = 0;
  auto label = [&](const std::string& name) -> const std::string* {
    if (name.size() <= longest_name_shown) return nullptr;
    const auto met = by_name_.find(name);
    if (met != by_name_.end()) return &met->second;
    std::string text;
    do {
      text = std::string(prefix_of(name)) + "...#" + std::to_string(++k);
    } while (taken.count(text) != 0);
    const auto added = by_name_.emplace(name, std::move(text)).first;
    legend_.emplace_back(&added->second, &name);
    return &added->second;
  };
  column_labels_.reserve(e.attributes.size());
  for (const std::string& name : e.attributes) column_labels_.push_back(label(name));
  for (const std::string& name : e.dropped) label(name);
  for (const std::string& name : e.schema_names) label(name);
  std::unordered_map<std::string_view, int32_t, hash> column_of;
  for (size_t c = 0; c < e.attributes.size(); ++c) {
    column_of.emplace(e.attributes[c], static_cast<int32_t>(c));
  }
  auto columns = [&](const std::vector<std::string>& names) {
    std::vector<int32_t> found;
    found.reserve(names.size());
    for (const std::string& name : names) found.push_back(column_of.at(name));
    return found;
  };
  written_.reserve(e.dependencies.size());
  for (const input_dependency& d : e.dependencies) {
    written_.emplace_back(columns(d.left), columns(d.right));
  }
}

const std::string& name_labels::shown(const std::string& name) const {
  if (name.size() <= longest_name_shown) return name;
  const auto met = by_name_.find(name);
  return met == by_name_.end() ? name : met->second;
}

const std::string& name_labels::column(int32_t c) const {
  const std::string* label = column_labels_[static_cast<size_t>(c)];
  return label ? *label : (*attributes_)[static_cast<size_t>(c)];
}

namespace {

// The name in LaTeX with a break point every few characters: a long name is
// one word to TeX, and would run past the page's edge.
std::string breakable_latex_name(const std::string& name) {
  const size_t piece = 12;
  std::string text;
  size_t start = 0;
  while (start < name.size()) {
    size_t end = std::min(name.size(), start + piece);
    // At the start of a UTF-8 character, and not beside a blank, which
    // latex_name shows as a visible blank at a piece's ends.
    while (end < name.size() && ((static_cast<unsigned char>(name[end]) & 0xC0) == 0x80 ||
                                 name[end] == ' ' || name[end - 1] == ' ')) {
      ++end;
    }
    if (start != 0) text += "\\allowbreak{}";
    text += latex_name(name.substr(start, end - start));
    start = end;
  }
  return text;
}

}  // namespace

void write_legend(const name_labels& labels, explain_format format, std::ostream& out) {
  if (labels.legend().empty()) return;
  switch (format) {
    case explain_format::text:
      out << "Long names, shown by these labels\n";
      for (const auto& entry : labels.legend()) {
        out << "  " << text_name(*entry.first) << " = " << text_name(*entry.second) << '\n';
      }
      out << '\n';
      break;
    case explain_format::markdown:
      out << "Long names, shown by these labels:\n\n";
      for (const auto& entry : labels.legend()) {
        out << "- " << markdown_name(*entry.first) << " = " << markdown_name(*entry.second) << '\n';
      }
      out << '\n';
      break;
    case explain_format::latex:
      out << "Long names, shown by these labels:\n\\begin{itemize}\n";
      for (const auto& entry : labels.legend()) {
        out << "\\item " << latex_name(*entry.first) << " = " << breakable_latex_name(*entry.second)
            << '\n';
      }
      out << "\\end{itemize}\n\n";
      break;
    case explain_format::json:
      break;
  }
}
