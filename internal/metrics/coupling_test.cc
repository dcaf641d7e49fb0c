/*
 * Checks how type names are drawn from type texts and how they add up to a class's coupling count.
 * The first test calls extractTypeRefs on single texts; the others build a type by hand and pass
 * it to the Coupling helper, which runs the analysis with a given limit. Their expectations cover
 * the count kept in the class statistics as well as the finding, which appears only above the
 * limit.
 */
#include <gtest/gtest.h>

#include "internal/metrics/test_helpers.h"

namespace corvantis::metrics {
namespace {

// The owning type is Node in each case, so Node and Node.Builder vanish. Results keep text order
// and repeats (IDKey twice), as merging is left to CouplingTable. Type parameters such as K and V
// stay in, because this function knows no scope; couplingOf filters the declared ones. For
// java.util.Map.Entry the lower-case segments are passed over and the name is cut at the next dot,
// leaving Map.
TEST(Coupling, ExtractTypeRefs) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  for (const Case& c : {
           Case{"", {}},
           Case{"void", {}},
           Case{"int", {}},
           Case{"String[]", {}},
           Case{"int[][]", {}},
           Case{"Order[]", {"Order"}},
           Case{"Map<String,List<Order>>", {"Map", "List", "Order"}},  // never a fragment
           Case{"Pair<IDKey,Map<IDKey,V>>", {"Pair", "IDKey", "Map", "IDKey", "V"}},
           Case{"List<@Pattern(regexp = \"[a-z]+\") Tag>", {"List", "Tag"}},
           Case{"Entry<K,V>...", {"Entry", "K", "V"}},
           Case{"List<?>", {"List"}},
           Case{"List<? extends Shape>", {"List", "Shape"}},
           Case{"Map<? super Key, Value[]>", {"Map", "Key", "Value"}},
           Case{"java.util.List<T>", {"List", "T"}},  // as a body names it
           Case{"Map.Entry<K,V>", {"Map", "K", "V"}},
           Case{"java.util.Map.Entry", {"Map"}},
           Case{"Node.Builder", {}},  // a nested type of its own
           Case{"Node<T>", {"T"}},    // the type's own name
           Case{"Node", {}},
           Case{"Map<Order", {"Map", "Order"}},
           Case{"Optional<Object>", {"Optional"}},
       }) {
    EXPECT_EQ(extractTypeRefs(c.text, "Node"), c.want) << c.text;
  }
}

// Has seven distinct dependencies: OrderRepository from the field, Receipt, Order, List, Item and
// PaymentException from the signature, and Logger from the body. String is built in and does not
// count.
std::unique_ptr<ast::TypeDecl> OrderService() {
  auto t = testing::TypeNamed("OrderService", "com.shop", 3, 30);
  t->Fields.push_back(testing::FieldNamed("repo", "OrderRepository"));
  ast::Method place = testing::MethodNamed("place", "Receipt", 9);
  place.Params = {{"order", "Order"}, {"items", "List<Item>"}};
  place.Throws = {"PaymentException"};
  place.Body->TypeRefs = {"Logger", "String"};
  t->Methods.push_back(place);
  return t;
}

// Takes over the type, so each run needs a newly built one.
AnalysisResult Coupling(int64_t maxCBO, std::unique_ptr<ast::TypeDecl> type) {
  config::Config c = testing::OnlyRule(model::Check::Coupling);
  c.Thresholds.Set(model::Threshold::MaxCBO, maxCBO);
  return testing::RunOne(c, std::move(type));
}

TEST(Coupling, WorkedExample) {
  AnalysisResult r = Coupling(6, OrderService());
  EXPECT_EQ(r.ClassStats.at("com.shop.OrderService").CBO, 7);
  ASSERT_EQ(r.Violations.size(), 1u);
  const Violation& v = r.Violations[0];
  EXPECT_EQ(v.Message,
            "class 'OrderService' violates Low Coupling (GRASP): CBO=7 (threshold: 6) — coupled to: "
            "Item, List, Logger, Order, OrderRepository, PaymentException, Receipt");
  // Names are sorted, not listed as met. List<Item> yields two entries that share one reason, the
  // parameter 'items'.
  model::Details want = {
      {"coupled_types", "Item, List, Logger, Order, OrderRepository, PaymentException, Receipt"},
      {"coupling_breakdown",
       "Item (via param 'items' in place()); List (via param 'items' in place()); Logger (via used "
       "in place()); Order (via param 'order' in place()); OrderRepository (via field 'repo'); "
       "PaymentException (via throws in place()); Receipt (via return of place())"},
      {"cbo", "7"},
      {"threshold", "6"},
      {"grasp_remediation", "Apply Indirection or Pure Fabrication to decouple dependencies"},
  };
  EXPECT_EQ(v.Details, want);
  EXPECT_EQ(ToString(v.Severity), "info");
  EXPECT_EQ(v.Metric, 7);
  EXPECT_EQ(v.Line, 3);
  EXPECT_EQ(v.Method, "");
  EXPECT_EQ(ToString(v.Type), "Low Coupling");
  EXPECT_EQ(v.Class, "com.shop.OrderService");

  // At the limit there is no finding, yet the count is still 7: checkCoupling stores it before
  // comparing.
  r = Coupling(7, OrderService());
  EXPECT_TRUE(r.Violations.empty());
  EXPECT_EQ(r.ClassStats.at("com.shop.OrderService").CBO, 7);
  EXPECT_EQ(ToString(Coupling(4, OrderService()).Violations[0].Severity), "warning");   // 7 / 4
  EXPECT_EQ(ToString(Coupling(3, OrderService()).Violations[0].Severity), "critical");  // 7 / 3
}

// java.util.Date and Date fall together under Date, whose reasons stay in the order met: fields,
// return, parameter, body. In the body, MAX_SIZE is dropped as a constant by its underscore, Math
// and System as java.lang types, and Node as the type itself. That leaves Clock and Date, 2
// against a limit of 0.
TEST(Coupling, ReasonsInOrderMetAndDistinct) {
  auto t = testing::TypeNamed("Node");
  t->Fields.push_back(testing::FieldNamed("next", "Node"));
  t->Fields.push_back(testing::FieldNamed("date", "java.util.Date"));
  t->Fields.push_back(testing::FieldNamed("when", "Date"));
  ast::Method m = testing::MethodNamed("at", "Date");
  m.Params = {{"d", "Date"}};
  m.Body->TypeRefs = {"Date", "Date", "Clock", "MAX_SIZE", "Math", "System", "Node"};
  t->Methods.push_back(m);
  // The same method again, like an overload with equal reason texts: each reason must still be
  // listed once.
  t->Methods.push_back(m);
  AnalysisResult r = Coupling(0, std::move(t));
  ASSERT_EQ(r.Violations.size(), 1u);
  EXPECT_EQ(r.Violations[0].Details.at("coupling_breakdown"),
            "Clock (via used in at()); Date (via field 'date', field 'when', return of at(), param 'd' in "
            "at(), used in at())");
  EXPECT_EQ(ToString(r.Violations[0].Severity), "critical");  // threshold 0
}

}  // namespace
}  // namespace corvantis::metrics
