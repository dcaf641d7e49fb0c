// Writes report.html for a hand-built analysis whose texts try every way of
// escaping the page: generics, quotes, markup, script and template tags.
#include <cstdio>
#include <string>

#include "internal/report/html.h"

using corvantis::model::AnalysisResult;
namespace model = corvantis::model;

namespace {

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

AnalysisResult fixture() {
  AnalysisResult r;
  auto add = [&](std::string file, int64_t line, std::string cls, std::string_view type, std::string message,
                 std::string_view severity) {
    model::Violation v;
    v.File = std::move(file);
    v.Line = line;
    v.Class = std::move(cls);
    v.Type = model::ParseViolationType(type).value();
    v.Message = std::move(message);
    v.Severity = model::ParseSeverity(severity).value();
    v.Metric = 1;
    r.Violations.push_back(std::move(v));
  };
  add("src/com/shop/OrderService.java", 100, "com.shop.OrderService", "Low Coupling",
      "Class OrderService is coupled to 12 types (max 8)", "critical");
  add("src/com/shop/OrderService.java", 9, "com.shop.OrderService", "Information Expert",
      "Unused variable 'cache' (Map<String, List<Foo>>) in place", "info");
  add("src/com/shop/Order.java", 10, "com.shop.Order", "Polymorphism",
      "Method total has cyclomatic complexity 14 (max 10)", "warning");
  add("src/com/shop/UserService.java", 42, "com.shop.UserService", "Controller",
      "<img src=x onerror=\"window.__injected=1\"><script>window.__injected=2</script>", "critical");
  add("src/com/shop/\"><b>Legacy</b>.java", 7, "com.shop.Legacy", "Protected Variations",
      "String literal \"{{TotalViolations}}\" appears 4 times & more", "info");
  add("src/com/shop/Order.java", 2, "com.shop.Order", "High Cohesion",
      "Class Order has low cohesion (LCOM=0.66)", "warning");

  auto cls = [&](std::string key, std::string name, std::string file, int64_t methods, int64_t fields,
                 int64_t cbo, int64_t violations) {
    r.ClassStats[key] = {std::move(name), std::move(file), "com.shop", methods, fields, cbo, 0.5, 40,
                         violations};
  };
  cls("com.shop.OrderService", "OrderService", "src/com/shop/OrderService.java", 12, 4, 12, 2);
  cls("com.shop.Order", "Order", "src/com/shop/Order.java", 9, 3, 2, 2);
  cls("com.shop.UserService", "UserService", "src/com/shop/UserService.java", 30, 2, 5, 1);
  cls("com.shop.Legacy", "Legacy<T>", "src/com/shop/\"><b>Legacy</b>.java", 1, 0, 0, 1);
  cls("com.shop.LineItem", "LineItem", "src/com/shop/LineItem.java", 2, 1, 0, 0);
  cls("com.shop.Users", "users", "src/com/shop/Users.java", 100, 1, 3, 0);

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output-dir>\n", argv[0]);
    return 2;
  }
  auto written = corvantis::report::WriteHTML(argv[1], fixture(), kDiagram);
  if (!written) {
    std::fprintf(stderr, "%s\n", written.error().message.c_str());
    return 1;
  }
  return 0;
}
