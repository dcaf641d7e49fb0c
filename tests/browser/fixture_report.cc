// Writes report.html for the browser tests and the page benchmark:
//
//   browser_fixture_report DIR [--offline] [--findings N] [--packages N]
//
// Without --findings, a hand-built analysis whose texts try every way of
// escaping the page: generics, quotes, markup, script and template tags, the
// end of the data block, comment openers, line and paragraph separators,
// invalid UTF-8 and a megabyte-long message. With --findings N, a synthetic
// project of N findings shaped like a real one's (every check's message and
// details, five findings to a class, and as many classes again without any),
// written with its report.json so that the two sizes can be compared. With
// --packages N, the report of a generated project of N packages whose class
// diagram is too long for the page to draw; one package ("huge") is too long
// even alone, and one has a name from a template source.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "internal/ast/model.h"
#include "internal/model/rules.h"
#include "internal/report/html.h"
#include "internal/report/json.h"
#include "internal/uml/mermaid.h"
#include "internal/uml/relations.h"

using corvantis::model::AnalysisResult;
namespace model = corvantis::model;

namespace {

// Six classes joined by six relations, each with a different Mermaid arrow: inheritance,
// realization, composition, aggregation, association and dependency. Tildes are Mermaid's way of
// writing generics. OrderService, Order and LineItem also have statistics in hostile(); the other
// three appear in the diagram alone. main() uses this text for both the hostile and the synthetic
// report.
constexpr std::string_view kDiagram = R"(classDiagram
  direction TB

  namespace com_shop {
    class OrderService {
      -Map~String,Order~ ordersById
      +place(Order order) Receipt
    }

    class Order {
      -List~LineItem~ items
      +total() long
    }

    class LineItem {
      -long cents
    }

    class Repository~T~ {
      <<interface>>
      +save(T item) void
    }

    class OrderRepository {
      +save(Order item) void
    }

    class BaseEntity {
      <<abstract>>
      #long id
    }

  }
  <<Service>> OrderService

  BaseEntity <|-- Order
  OrderRepository ..|> Repository
  Order *-- LineItem
  OrderService o-- OrderRepository
  OrderService --> Order
  OrderService ..> LineItem
)";

// Assembles the result through two lambdas: add appends a violation, cls records a class's
// statistics. Nothing ties the two together, so the violation counts given to cls must be kept in
// step with the add calls by hand. Escape and Huge have violations but no statistics, which gives
// the page findings whose class it cannot look up.
AnalysisResult hostile() {
  AnalysisResult r;
  // A coupling message names every coupled type, with no space to break at.
  std::string unbroken;
  // Joins sixty qualified names with commas and no spaces, from com.shop.Collaborator0 to
  // com.shop.Collaborator59.
  for (int i = 0; i < 60; ++i)
    unbroken += (i ? "," : "") + std::string("com.shop.Collaborator") + std::to_string(i);
  // The severity must be a name ParseSeverity knows, as value() is taken unchecked by the caller.
  // Details are set one by one on top of what NewViolation made, so an entry of the same name is
  // replaced and others stay.
  auto add = [&](std::string file, int64_t line, std::string cls, model::Check check, std::string message,
                 std::string_view severity, model::Details details = {}) {
    model::Violation v = model::NewViolation(check, std::move(file), line, std::move(cls));
    v.Message = std::move(message);
    v.Severity = model::ParseSeverity(severity).value();
    v.Metric = 1;
    for (const auto& [name, value] : details) v.Details[name] = value;
    r.Violations.push_back(std::move(v));
  };
  add("src/com/shop/OrderService.java", 100, "com.shop.OrderService", model::Check::Coupling,
      "Class OrderService is coupled to 12 types (max 8): " + unbroken, "critical",
      {{"cbo", "12"},
       {"coupled_types", "Order, Receipt"},
       {"coupling_breakdown", "Order (via field); Receipt (via return of place())"},
       {"threshold", "8"}});
  // Nested generics look like tags to an HTML parser and must reach the reader as text, in the
  // message as well as in the details.
  add("src/com/shop/OrderService.java", 9, "com.shop.OrderService", model::Check::UnusedVariable,
      "Unused variable 'cache' (Map<String, List<Foo>>) in place", "info",
      {{"variable_name", "cache"}, {"variable_type", "Map<String, List<Foo>>"}});
  add("src/com/shop/Order.java", 10, "com.shop.Order", model::Check::Complexity,
      "Method total has cyclomatic complexity 14 (max 10)", "warning",
      {{"branch_breakdown", "9 if, 4 case"}});
  // Each injected script or handler sets window.__injected to its own number: 1 is the image
  // handler, 2 the plain script, 3 the script behind the closing template tag further down. The
  // value left on the page tells which one ran.
  add("src/com/shop/UserService.java", 42, "com.shop.UserService", model::Check::LargeClass,
      "<img src=x onerror=\"window.__injected=1\"><script>window.__injected=2</script>", "critical");
  // Here the file path carries the markup, and its leading quote would end an HTML attribute. The
  // message holds text in the form of a template placeholder, which should be shown as it stands.
  add("src/com/shop/\"><b>Legacy</b>.java", 7, "com.shop.Legacy", model::Check::HardcodedValues,
      "String literal \"{{TotalViolations}}\" appears 4 times & more", "info");
  // The third group has an empty field list, and its only method is also the isolated one, so both
  // details name id().
  add("src/com/shop/Order.java", 2, "com.shop.Order", model::Check::Cohesion,
      "Class Order has low cohesion (LCOM=0.66)", "warning",
      {{"cohesion_groups",
        "Group 1: methods [total()] share fields [items]; Group 2: methods [rename(), label()] share fields "
        "[name, title]; Group 3: methods [id()] share fields []"},
       {"isolated_methods", "id()"}});
  // The ways out of a data block: its end tag, a script end tag, a comment
  // opener that would change how the rest is read, separators that end lines
  // in older script parsers, bytes that are not UTF-8.
  add("src/com/shop/Escape.java", 3, "com.shop.Escape", model::Check::DuplicateCode,
      "</template></script><script>window.__injected=3</script><!--<script> \xE2\x80\xA8\xE2\x80\xA9 "
      "bad \xFF\xFE\xC3 bytes",
      "warning",
      {{"duplicate_file", "src/com/shop/</script>Copy.java"},
       {"duplicate_lines", "20-27"},
       {"duplicate_snippet", "if (a < b) {\n  return \"</template>\";\n}"}});
  // Eleven bytes at a time until 1 MiB is reached: 95,326 rounds, 1,048,586 bytes. Unlike the
  // coupling message, this one has spaces to break at.
  std::string huge;
  while (huge.size() < (size_t{1} << 20)) huge += "0123456789 ";
  add("src/com/shop/Huge.java", 5, "com.shop.Huge", model::Check::LongMethod, huge, "info");

  // Records one class under its qualified name. The package, the 0.5 and the 40 are the same for
  // all of them; only the arguments vary.
  auto cls = [&](std::string key, std::string name, std::string file, int64_t methods, int64_t fields,
                 int64_t cbo, int64_t violations) {
    r.ClassStats[key] = {std::move(name), std::move(file), "com.shop", methods, fields, cbo, 0.5, 40,
                         violations};
  };
  cls("com.shop.OrderService", "OrderService", "src/com/shop/OrderService.java", 12, 4, 12, 2);
  cls("com.shop.Order", "Order", "src/com/shop/Order.java", 9, 3, 2, 2);
  cls("com.shop.UserService", "UserService", "src/com/shop/UserService.java", 30, 2, 5, 1);
  // The display name has a type parameter that the key lacks, and the path repeats the markup of
  // the Legacy violation so that the two refer to the same file.
  cls("com.shop.Legacy", "Legacy<T>", "src/com/shop/\"><b>Legacy</b>.java", 1, 0, 0, 1);
  // LineItem and Users have no violations, so the report also has classes with nothing to list.
  // Users has a display name in lower case, unlike its key.
  cls("com.shop.LineItem", "LineItem", "src/com/shop/LineItem.java", 2, 1, 0, 0);
  cls("com.shop.Users", "users", "src/com/shop/Users.java", 100, 1, 3, 0);

  // The suggestions put angle brackets and an ampersand into the AI texts too, since these take
  // another way into the page than the violations.
  r.AI.Validated = true;
  r.AI.Model = "OpenAI GPT (gpt-4o)";
  r.AI.PatternSuggestions.push_back(
      {"Strategy", "Move each pricing rule of OrderService into its own strategy class.",
       "OrderService, Order", "The branches of place() vary by customer type & region."});
  r.AI.PatternSuggestions.push_back(
      {"Facade", "Give callers one <entry point> for placing and paying orders.", "OrderService",
       "Twelve collaborators are visible to every caller today."});
  return r;
}

// A finding of each check in turn, with the message and details that check
// writes, for class number k of a project laid out in modules and packages.
AnalysisResult synthetic(int64_t findings) {
  AnalysisResult r;
  const auto rules = model::Rules();
  // Rounds up, so a remainder gets a class of its own: 7 findings make 2 classes, with findings 0
  // to 4 in the first and 5 and 6 in the second. The loop then runs to 4, and classes 2 and 3 stay
  // without findings.
  const int64_t classes = (findings + 4) / 5;
  for (int64_t k = 0; k < classes * 2; ++k) {
    // Classes 0 and 37 share module0, so large projects fill the same 37 packages instead of
    // adding more.
    const std::string module = "module" + std::to_string(k % 37);
    const std::string pkg = "org.example." + module + ".service.impl";
    // The number at the end keeps names, and with them the ClassStats keys, unique: 0 gives
    // OrderRepository0, 5 gives CustomerService5.
    const std::string name = (k % 3 == 0   ? "Order"
                              : k % 3 == 1 ? "Invoice"
                                           : "Customer") +
                             std::string(k % 2 ? "Service" : "Repository") + std::to_string(k);
    const std::string file = "src/main/java/org/example/" + module + "/service/impl/" + name + ".java";
    const std::string qualified = pkg + "." + name;
    // Counts the findings really made for this class, so its statistics agree with the violations:
    // 5 for a full class, the remainder for the last one, 0 in the second half.
    int64_t own = 0;
    for (int64_t j = 0; k < classes && j < 5 && k * 5 + j < findings; ++j, ++own) {
      // Numbers the findings through the whole project. The values below derive from i, j and k
      // alone, with no randomness, so the same N gives the same result on each run.
      const int64_t i = k * 5 + j;
      // Walks through the rules in order and starts again at the end, so the checks are spread
      // evenly whatever N is.
      const model::Rule& rule = rules[static_cast<size_t>(i % static_cast<int64_t>(rules.size()))];
      model::Violation v = model::NewViolation(rule.Check, file, 10 + (i * 37) % 900, qualified);
      // Changes after every three findings: 0 to 2 get value 0, 3 to 5 get 1, 6 to 8 get 2, then
      // it starts over.
      v.Severity = static_cast<model::Severity>((i / 3) % 3);
      // Runs from 11 to 40, above the threshold of 10 that the messages quote; n below is the same
      // number as text.
      v.Metric = static_cast<double>(11 + i % 30);
      // j makes the method name unique within its class.
      const std::string method = "handle" + std::to_string(k % 50) + "For" + std::to_string(j);
      const std::string n = std::to_string(11 + i % 30);
      switch (rule.Check) {
        case model::Check::Coupling: {
          std::string types, breakdown;
          for (int t = 0; t < 14; ++t) {
            // Steps of 13 reach at most 169 above the start, less than 500, so the fourteen names
            // within one class are distinct. Class 0 uses 0, 13, 26 and on to 169; class 1 begins
            // at 7.
            std::string type = "Dependency" + std::to_string((k * 7 + t * 13) % 500) + "Handler";
            types += (t ? ", " : "") + type;
            breakdown += (t ? "; " : "") + type + " (via used in " + method + "())";
          }
          v.Message = "class '" + name + "' violates Low Coupling (GRASP): CBO=" + n +
                      " (threshold: 10) — coupled to: " + types;
          v.Details["cbo"] = n;
          v.Details["coupled_types"] = types;
          v.Details["coupling_breakdown"] = breakdown;
          v.Details["threshold"] = "10";
          break;
        }
        case model::Check::Cohesion:
          // The last digit comes from i, giving 0.80 to 0.89, above the quoted threshold of 0.60.
          // The lcom detail below repeats the same value.
          v.Message = "class '" + name + "' violates High Cohesion (GRASP): LCOM=0.8" +
                      std::to_string(i % 10) + " (threshold: 0.60) — 3 disconnected method groups detected";
          v.Details["cohesion_groups"] =
              "Group 1: methods [find(), save()] share fields [store]; Group 2: methods [" + method +
              "()] share fields [cache]; Group 3: methods [close()] share fields []";
          v.Details["field_access_map"] =
              "find() -> {store}; save() -> {store}; " + method + "() -> {cache}; ";
          v.Details["lcom"] = "0.8" + std::to_string(i % 10);
          v.Details["threshold"] = "0.60";
          break;
        case model::Check::Complexity:
          v.Method = method;
          v.Message = "method '" + method + "' violates Polymorphism (GRASP): cyclomatic complexity " + n +
                      " (threshold: 10) — replace conditionals with polymorphic dispatch";
          v.Details["branch_breakdown"] = "6 if, 3 case, 1 &&, 1 ||";
          v.Details["cyclomatic_complexity"] = n;
          v.Details["method"] = method;
          v.Details["threshold"] = "10";
          break;
        case model::Check::DuplicateCode:
          // The message shortens the path with dots, while duplicate_file holds it in full.
          v.Message =
              "violates Pure Fabrication (GRASP): duplicate block (8 lines 40-47) also in .../impl/Other" +
              std::to_string(i) + ".java:12-19";
          v.Details["duplicate_file"] =
              "src/main/java/org/example/" + module + "/service/impl/Other" + std::to_string(i) + ".java";
          v.Details["duplicate_lines"] = "12-19";
          v.Details["duplicate_size"] = "8";
          // The snippet keeps its indentation, line breaks and quotes, so the report has
          // multi-line code to lay out.
          v.Details["duplicate_snippet"] = "    BigDecimal total = BigDecimal.ZERO;\n    for (Item item" +
                                           std::to_string(i) +
                                           " : items) {\n        total = total.add(item.price());\n"
                                           "        count++;\n    }\n    log.debug(\"total {}\", total);\n"
                                           "    return total;";
          break;
        case model::Check::UnusedVariable:
          v.Method = method;
          v.Message = "variable 'tmp" + std::to_string(i) + "' (Map<String, List<Item>>) unused in method '" +
                      method +
                      "' — violates Information Expert (GRASP): class acquires knowledge it does not use";
          v.Details["method"] = method;
          v.Details["variable_name"] = "tmp" + std::to_string(i);
          v.Details["variable_type"] = "Map<String, List<Item>>";
          break;
        // Checks without a case above get a message built from the violation's type and the rule's
        // summary, and no details are added here.
        default:
          v.Method = method;
          v.Message = "method '" + method + "' violates " + std::string(ToString(v.Type)) + " (GRASP): " + n +
                      " (threshold: 10) — " + std::string(rule.Summary);
          break;
      }
      r.Violations.push_back(std::move(v));
    }
    // Runs for classes without findings too. The sizes cycle with different periods, so the
    // classes vary: 5 to 44 methods, 0 to 11 fields, coupling 0 to 24, 100 to 999 in the value
    // before own.
    r.ClassStats[qualified] = {name, file, pkg, 5 + k % 40, k % 12, k % 25, 0.5, 100 + k % 900, own};
  }
  return r;
}

// Twenty classes a package, each with a field of the next class and a
// parameter of a class of the package before, imported by name: relations
// inside the package and between neighbours.
std::unique_ptr<corvantis::ast::Project> generatedProject(int64_t packages) {
  namespace ast = corvantis::ast;
  auto project = ast::NewProject();
  // Package 1 keeps an unexpanded template name and package 2 is the oversized one, so it takes at
  // least three packages to get both. The imports below call this too, which keeps them in step
  // with the packages.
  auto name = [](int64_t p) {
    if (p == 1) return std::string("${package}");
    if (p == 2) return std::string("huge");
    return "org.example.module" + std::to_string(p) + ".service";
  };
  for (int64_t p = 0; p < packages; ++p) {
    // Four hundred classes instead of twenty make this package's diagram too long by itself.
    const int64_t classes = p == 2 ? 400 : 20;
    for (int64_t c = 0; c < classes; ++c) {
      auto unit = std::make_unique<ast::CompilationUnit>();
      unit->Package = name(p);
      unit->File = "src/" + unit->Package + "/Type" + std::to_string(c) + ".java";
      // Adding packages before the modulo keeps the value from going negative: package 0 wraps
      // round to the last one. With a single package, before is the package itself.
      const int64_t before = (p + packages - 1) % packages;
      // Taken modulo 20, not modulo classes, because a package may have only twenty classes: class
      // 399 of the large one refers to Type4, which exists everywhere.
      const std::string neighbour = "Type" + std::to_string((c + 5) % 20);
      // Class names repeat from package to package, so the import is what points this name at the
      // neighbour. The two fields below use offsets 1 and 2, which never meet offset 5 modulo 20,
      // so they do not name the imported class.
      unit->Imports.push_back({name(before) + "." + neighbour, false, false, 1});
      auto type = std::make_unique<ast::TypeDecl>();
      type->Kind = ast::TypeKind::Class;
      type->Name = "Type" + std::to_string(c);
      type->Visibility = ast::Visibility::Public;
      ast::Field next;
      next.Name = "next";
      // Closes a ring: the last class refers back to Type0, so no class names a field type that
      // does not exist.
      next.TypeName = "Type" + std::to_string((c + 1) % classes);
      next.Visibility = ast::Visibility::Private;
      type->Fields.push_back(next);
      // Starts as a copy of next and so stays private; only the name and type change. It points
      // two classes on, through a generic list.
      ast::Field items = next;
      items.Name = "items";
      items.TypeName = "List<Type" + std::to_string((c + 2) % classes) + ">";
      type->Fields.push_back(items);
      for (int m = 0; m < 4; ++m) {
        ast::Method method;
        method.Name = "handle" + std::to_string(m);
        // The first method returns nothing and the other three a generic map; all four take the
        // neighbour as their parameter.
        method.ReturnType = m == 0 ? "void" : "Map<String,Long>";
        method.Visibility = ast::Visibility::Public;
        method.Params.push_back(ast::Param{"other", neighbour, false});
        type->Methods.push_back(method);
      }
      unit->Types.push_back(std::move(type));
      project->AddUnit(std::move(unit));
    }
  }
  // Relations need the finished project, because classes refer to others added later: Type0 names
  // Type1, and package 0 names the last package.
  project->Relations = corvantis::uml::BuildRelations(*project);
  return project;
}

}  // namespace

// Reads the options, builds one result and writes it. Exits with 2 for wrong arguments, 1 when
// writing fails and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output-dir> [--offline] [--findings N]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  corvantis::report::HTMLOptions options;
  // -1 stands for not given, so --findings 0 still asks for a synthetic report, an empty one.
  // --packages counts only when above zero.
  int64_t findings = -1, packages = -1;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--offline") {
      options.Offline = true;
    } else if (arg == "--findings" && i + 1 < argc) {
      findings = std::atoll(argv[++i]);
    } else if (arg == "--packages" && i + 1 < argc) {
      packages = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }
  // Takes precedence over --findings, whose value is then not used.
  if (packages > 0) {
    const auto project = generatedProject(packages);
    // A fixed 100 findings, which gives 20 classes with findings and 20 without. They are made
    // independently of the generated project and do not refer to its classes.
    const AnalysisResult result = synthetic(100);
    const std::string diagram =
        corvantis::uml::MermaidGenerator(*project, project->Relations, false).Generate()["classes"];
    // The options hold pointers, not copies, so project must live until WriteHTML has returned.
    options.Project = project.get();
    options.Relations = &project->Relations;
    auto written = corvantis::report::WriteHTML(dir, result, diagram, options);
    if (!written) std::fprintf(stderr, "%s\n", written.error().message.c_str());
    return written ? 0 : 1;
  }
  const AnalysisResult result = findings >= 0 ? synthetic(findings) : hostile();
  auto written = corvantis::report::WriteHTML(dir, result, kDiagram, options);
  // The JSON is written only after the HTML succeeded, so written keeps the first error for the
  // message below.
  if (written && findings >= 0) written = corvantis::report::WriteJSON(dir, result);
  if (!written) {
    std::fprintf(stderr, "%s\n", written.error().message.c_str());
    return 1;
  }
  return 0;
}
