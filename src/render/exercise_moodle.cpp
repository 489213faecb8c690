// The questions of exercises that a course's quiz system grades itself, in
// Moodle XML and in GIFT: whether the decomposition is lossless-join and
// whether it preserves the dependencies (true or false), the highest
// normal form of R and of each schema (one of four), and a candidate key
// of R (a short answer, accepted in every order of its names).
#include <ostream>
#include <string>

#include "exercise_sheet.h"

namespace {

const char* const forms[] = {"BCNF", "3NF", "2NF", "1NF"};

sheet_words plain_sheet_words() { return {&plain_words(), "{", "}", "", "", false, "", ""}; }

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One question of the quiz. The texts are plain; escaped here.
struct quiz_question {
  std::string name, type, text;
  // Each answer and its grade in per cent.
  std::vector<std::pair<std::string, int>> answers;
};

// The answers accepted for a key: each key's names in every order, with
// and without a blank after the commas (at most 4! orders a key; a longer
// key is asked for by its size).
std::vector<std::pair<std::string, int>> key_answers(const exercise& x) {
  std::vector<std::pair<std::string, int>> answers;
  for (const attribute_set& key : x.answers.keys) {
    for (const char* comma : {",", ", "}) {
      for (const std::string& order : every_order(x, key, comma)) answers.emplace_back(order, 100);
    }
  }
  return answers;
}

std::vector<quiz_question> quiz(const exercise& x, const std::string& title) {
  const sheet_words w = plain_sheet_words();
  const std::string given = statement(x, w) + " ";
  const exercise_answers& a = x.answers;
  std::vector<quiz_question> qs;
  qs.push_back({title + ": lossless-join",
                "truefalse",
                given + "Is the decomposition lossless-join?",
                {{a.lossless ? "true" : "false", 100}, {a.lossless ? "false" : "true", 0}}});
  qs.push_back({title + ": preservation",
                "truefalse",
                given + "Does the decomposition preserve the dependencies of F?",
                {{a.preserving ? "true" : "false", 100}, {a.preserving ? "false" : "true", 0}}});
  auto form_question = [&](const std::string& which, normal_form form) {
    quiz_question q{title + ": normal form of " + which,
                    "multichoice",
                    given + "What is the highest normal form of " + which + "?",
                    {}};
    for (const char* f : forms)
      q.answers.emplace_back(f, f == std::string(normal_form_name(form)) ? 100 : 0);
    return q;
  };
  qs.push_back(form_question("R", a.form_of_r));
  for (size_t s = 0; s < a.forms.size(); ++s) {
    qs.push_back(form_question("R" + std::to_string(s + 1), a.forms[s]));
  }
  size_t longest = 0;
  for (const attribute_set& key : a.keys) longest = std::max(longest, key.size());
  if (longest <= 4) {
    qs.push_back({title + ": a candidate key", "shortanswer",
                  given + "Give a candidate key of R: its attributes, separated by commas.",
                  key_answers(x)});
  }
  return qs;
}

// A short answer's '*' is a wildcard unless escaped.
std::string short_answer_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '*') out += '\\';
    out += c;
  }
  return out;
}

std::string html_paragraph(const std::string& text) { return "<p>" + xml_escaped(text) + "</p>"; }

}  // namespace

void render_exercises_moodle(const std::vector<exercise>& xs,
                             const exercise_render_options& options, std::ostream& out) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  out << "  <question type=\"category\">\n    <category><text>$course$/"
      << xml_escaped(options.title) << "s</text></category>\n  </question>\n";
  for (size_t k = 0; k < xs.size(); ++k) {
    for (const quiz_question& q : quiz(xs[k], options.title + " " + std::to_string(k + 1))) {
      out << "  <question type=\"" << q.type << "\">\n"
          << "    <name><text>" << xml_escaped(q.name) << "</text></name>\n"
          << "    <questiontext format=\"html\"><text>" << xml_escaped(html_paragraph(q.text))
          << "</text></questiontext>\n"
          << "    <defaultgrade>1</defaultgrade>\n";
      if (q.type == "multichoice") {
        out << "    <single>true</single>\n    <shuffleanswers>false</shuffleanswers>\n"
            << "    <answernumbering>none</answernumbering>\n";
      } else if (q.type == "shortanswer") {
        out << "    <usecase>1</usecase>\n";
      }
      for (const auto& answer : q.answers) {
        const std::string text =
            q.type == "shortanswer" ? short_answer_text(answer.first) : answer.first;
        out << "    <answer fraction=\"" << answer.second << "\" format=\"plain_text\"><text>"
            << xml_escaped(text) << "</text></answer>\n";
      }
      out << "  </question>\n";
    }
  }
  out << "</quiz>\n";
}

namespace {

// GIFT's special characters are escaped by a backslash.
std::string gift_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out;
}

}  // namespace

void render_exercises_gift(const std::vector<exercise>& xs, const exercise_render_options& options,
                           std::ostream& out) {
  out << "$CATEGORY: $course$/" << gift_escaped(options.title) << "s\n\n";
  for (size_t k = 0; k < xs.size(); ++k) {
    for (const quiz_question& q : quiz(xs[k], options.title + " " + std::to_string(k + 1))) {
      out << "::" << gift_escaped(q.name) << "::" << gift_escaped(q.text) << " {";
      if (q.type == "truefalse") {
        out << (q.answers[0].first == "true" ? "TRUE" : "FALSE");
      } else {
        for (const auto& answer : q.answers) {
          out << (answer.second == 100 ? " =" : " ~") << gift_escaped(answer.first);
        }
        out << ' ';
      }
      out << "}\n\n";
    }
  }
}
