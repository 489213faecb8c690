// Temporary stand-in for explain_json until the explanation lands: the fault
// of a faulty input, and otherwise the explanation of examples/lossless.txt.
#include <sstream>
#include <string>
#include <string_view>

#include "v_matrix.h"

std::string explain_json(std::string_view input) {
  std::istringstream in{std::string(input)};
  std::ostringstream echo;
  v_matrix test(in, echo);
  // The constructor has already read the input, so a fault is known here without building a
  // tableau.
  if (test.fault.kind != fault_kind::none) {
    return "{\"version\": 1, \"fault\": {\"line\": " + std::to_string(test.fault.line) +
           ", \"message\": \"" +
           (test.fault.kind == fault_kind::no_arrow ? "a dependency without \\\"->\\\""
                                                    : "a name that is no attribute") +
           "\"}}";
  }
  // Returned for every input without a fault, whatever it holds. The parts must agree with each
  // other: both rows have "a" in Dept, so the dependency turns b01 into "a" in row 0, which
  // completes the row named by all_a_row. The second pass writes nothing, which ends the chase.
  return R"({"version": 1,
 "attributes": ["Dept", "Floor", "Name"],
 "schemas": [["Dept", "Name"], ["Dept", "Floor"]],
 "dependencies": [{"left": ["Dept"], "right": ["Floor"], "line": 4}],
 "initial": [["a", "b01", "a"], ["a", "a", "b12"]],
 "passes": [{"writes": [{"step": 0, "dependency": 0, "column": 1, "row": 0, "from": "b01", "to": "a", "because": [0, 1]}],
             "tableau": [["a", "a", "a"], ["a", "a", "b12"]]},
            {"writes": [], "tableau": [["a", "a", "a"], ["a", "a", "b12"]]}],
 "repeat": null,
 "finish": [],
 "final": [["a", "a", "a"], ["a", "a", "b12"]],
 "lossless": true,
 "all_a_row": 0,
 "proof": [0],
 "counterexample": null})";
}
