/*
 * Checks how declarations turn into relation rows, and how a name written inside a type is matched
 * to a type of the project. The relation tests build a small project with the test model's
 * builders, run BuildRelations on it and compare the result, flattened to text, with the wanted
 * text as one string, so order and repeats count as much as content. The other tests call the text
 * helpers and TypeResolver directly, on tables of inputs and wanted outputs. No test shares state
 * with another.
 */
#include "internal/uml/relations.h"

#include <gtest/gtest.h>

#include "internal/uml/test_model.h"

namespace corvantis::uml {
namespace {

using testing::Field;
using testing::Method;
using testing::ProjectBuilder;
using testing::Type;

// One relation per line, in the "| From | To | Kind |" row form.
std::string rows(const std::vector<ast::Relation>& relations) {
  // The rows are not sorted, so a change in the order in which Builder visits supertypes, fields
  // and methods fails the tests that compare them.
  std::string out;
  for (const auto& r : relations)
    out += "| " + r.From + " | " + r.To + " | " + std::string(ToString(r.Kind)) + " |\n";
  return out;
}

// Runs with the default options, so no resolver is made and targets such as Optional or List stay
// in the rows although the project does not declare them.
std::string relationsOf(Type type, const std::string& package = "com.shop") {
  ProjectBuilder b;
  b.unit(package, std::move(type));
  return rows(BuildRelations(b.get()));
}

TEST(Relations, OrderExample) {
  // Holds a sample of each field kind: the final Customer is a composition, the List and the array
  // are aggregations, and the static Clock is an association. Parameters are read before the
  // return type, so Discount comes ahead of Invoice.
  auto order = Type("class", "Order")
                   .extends("BaseEntity")
                   .field(Field("private final", "Customer", "customer"))
                   .field(Field("private", "List<OrderLine>", "lines"))
                   .field(Field("private", "Address[]", "addresses"))
                   .field(Field("private static", "Clock", "clock"))
                   .method(Method("public", "Invoice", "bill", {{"Discount", "d"}, {"int", "days"}}));
  EXPECT_EQ(relationsOf(std::move(order)), testing::readTestdata("order_relations.txt"));
}

TEST(Relations, EmptyProjectHasNone) {
  ast::Project project;
  EXPECT_TRUE(BuildRelations(project).empty());
}

struct Case {
  const char* name;
  Type type;
  std::string want;
};

TEST(Relations, Cases) {
  const std::string O = "| com.shop.Order | ";
  std::vector<Case> cases;
  // Both calls to add build the key "com.shop.Order->implements->Auditable", and the second insert
  // into the seen set fails.
  cases.push_back({"interface listed twice yields one relation",
                   Type("class", "Order").implements("Auditable").implements("Auditable"),
                   O + "Auditable | implements |\n"});
  // Supertypes go through resolveType, which only cuts at the first "<"; field and signature types
  // go through cleanType, which drops the package too.
  cases.push_back({"generic supertypes keep the package and drop the arguments",
                   Type("class", "Order").extends("com.shop.Base<T>").implements("java.io.Serializable"),
                   O + "com.shop.Base | extends |\n" + O + "java.io.Serializable | implements |\n"});
  // The comparison is made on the cleaned name, so com.shop.Order becomes Order and equals the
  // type's own name. Optional<Order> still yields its outer type, as only the argument is the type
  // itself.
  cases.push_back({"self references, also qualified or as type argument, are skipped",
                   Type("class", "Order")
                       .field(Field("private", "Order", "next"))
                       .field(Field("private", "com.shop.Order", "parent"))
                       .field(Field("private", "Optional<Order>", "prev"))
                       .method(Method("public", "Order", "copy", {{"Order", "o"}})),
                   O + "Optional | association |\n"});
  cases.push_back({"skipped names make no relation, Class is not skipped",
                   Type("class", "Order")
                       .field(Field("private", "String", "id"))
                       .field(Field("private", "Integer", "count"))
                       .field(Field("private final", "Object", "lock"))
                       .field(Field("private", "Class<?>", "kind")),
                   O + "Class | association |\n"});
  // The array and collection check runs before the final check, so a final Item[] never becomes a
  // composition. A final static field fails the composition test and falls through to association.
  cases.push_back({"final static is association, final array is aggregation",
                   Type("class", "Order")
                       .field(Field("private static final", "Clock", "clock"))
                       .field(Field("private final", "Item[]", "items")),
                   O + "Clock | association |\n" + O + "Item | aggregation |\n"});
  // java.util.Set is cleaned to Set before the exact look-up among the collection names. String is
  // dropped as a core type and Order as the type itself, which leaves Tag as the only argument
  // row.
  cases.push_back({"collections aggregate, their arguments associate",
                   Type("class", "Order")
                       .field(Field("private", "Map<String,Order>", "byId"))
                       .field(Field("private", "java.util.Set<Tag>", "tags")),
                   O + "Map | aggregation |\n" + O + "Set | aggregation |\n" + O + "Tag | association |\n"});
  // The field's modifiers decide the kind for the outer type alone; arguments are associations
  // whatever the field is.
  cases.push_back({"a non-collection generic field also associates its arguments",
                   Type("class", "Order").field(Field("private final", "Optional<Customer>", "buyer")),
                   O + "Optional | composition |\n" + O + "Customer | association |\n"});
  // cleanType removes a single "[]", and the remaining "int[]" is not taken for a core type, so it
  // stays as a target.
  cases.push_back({"an int[][] field loses one pair of brackets only",
                   Type("class", "Order").field(Field("private", "int[][]", "grid")),
                   O + "int[] | aggregation |\n"});
  cases.push_back({"wildcards keep their bound, a bare ? is dropped",
                   Type("class", "Order")
                       .field(Field("private", "List<? extends Shape>", "shapes"))
                       .field(Field("private", "Queue<? super Job>", "jobs"))
                       .field(Field("private", "Deque<?>", "any")),
                   O + "List | aggregation |\n" + O + "Shape | association |\n" + O +
                       "Queue | aggregation |\n" + O + "Job | association |\n" + O +
                       "Deque | aggregation |\n"});
  // The argument list splits into "String", "Map<Integer" and "Line>". The second is cut at "<" to
  // Map, which loses Integer, and the third sheds its bracket. Map appears twice because the kind
  // is part of the key.
  cases.push_back({"nested arguments are split at every comma",
                   Type("class", "Order").field(Field("private", "Map<String,Map<Integer,Line>>", "m")),
                   O + "Map | aggregation |\n" + O + "Map | association |\n" + O + "Line | association |\n"});
  // The second Customer field repeats a key and is dropped, while the Customer parameter has the
  // kind uses and so a key of its own. Money is made by the parameter; the return type then finds
  // it already seen.
  cases.push_back({"one kind reaches a target once, several kinds may reach it",
                   Type("class", "Order")
                       .field(Field("private final", "Customer", "buyer"))
                       .field(Field("private final", "Customer", "payer"))
                       .method(Method("public", "Money", "convert", {{"Money", "m"}, {"Customer", "c"}})),
                   O + "Customer | composition |\n" + O + "Money | uses |\n" + O + "Customer | uses |\n"});
  // A constructor has an empty return type, which cleans to an empty name and is skipped.
  // Signatures never look into type arguments, so Rule and Receipt give no row.
  cases.push_back({"uses skip void and constructors and ignore type arguments",
                   Type("class", "Order")
                       .method(Method("public", "", "Order", {{"Widget", "w"}}))
                       .method(Method("public", "void", "apply", {{"List<Rule>", "rules"}, {"long", "n"}}))
                       .method(Method("public", "Optional<Receipt>", "receipt")),
                   O + "Widget | uses |\n" + O + "List | uses |\n" + O + "Optional | uses |\n"});
  cases.push_back({"an interface's extends list is realisation",
                   Type("interface", "Order").implements("Comparable<Order>"),
                   O + "Comparable | implements |\n"});
  // Supertypes of nested types are appended directly, without the seen set, which is why Auditable
  // stays twice. Line's field and its nested Deep are never visited.
  cases.push_back(
      {"direct nested types give supertypes only, repeats kept, no deeper",
       Type("class", "Order")
           .nested(Type("class", "Line", "static")
                       .extends("Base")
                       .implements("Auditable")
                       .implements("Auditable")
                       .field(Field("private", "Product", "product"))
                       .nested(Type("class", "Deep").extends("Base"))),
       "| com.shop.Order.Line | Base | extends |\n| com.shop.Order.Line | Auditable | implements |\n"
       "| com.shop.Order.Line | Auditable | implements |\n"});
  // Each type is moved out of its case, so the loop takes the cases by non-const reference and can
  // run over them only once.
  for (auto& c : cases) {
    EXPECT_EQ(relationsOf(std::move(c.type)), c.want) << c.name;
  }
}

// A name declared as a type parameter where it is written denotes no type:
// T was the most common node of real diagrams, and Item in Box<Item> is not
// the project's class Item.
TEST(Relations, TypeParametersAreNoTargets) {
  using testing::Generic;
  const std::string B = "| com.shop.Box | ";
  std::vector<Case> cases;
  // All bracket pairs and the "..." are stripped before the look-up in scope, so Item[][] and
  // Item... both count as Item. In the index field K is dropped and List kept; the Item inside
  // List is not reached.
  cases.push_back(
      {"the type's own, in fields, arrays, arguments, wildcards and signatures",
       Type("class", "Box")
           .params({"Item", "K extends Comparable<K>"})
           .field(Field("private", "Item", "item"))
           .field(Field("private", "Item[][]", "grid"))
           .field(Field("private final", "Map<K,List<? super Item>>", "index"))
           .field(Field("private", "Optional<? extends Item>", "maybe"))
           .method(Method("public", "Item", "get", {{"K", "key"}, {"Item...", "more"}})),
       B + "Map | aggregation |\n" + B + "List | association |\n" + B + "Optional | association |\n"});
  // The scope is reset to the type's own parameters for each method, so the R declared by map is
  // gone when raw is read, and there R gives a row.
  cases.push_back({"a method's own, in its signature only",
                   Type("class", "Box")
                       .method(Generic({"R"}, Method("public", "R", "map", {{"Function<Item,R>", "f"}})))
                       .method(Method("public", "R", "raw")),
                   B + "Function | uses |\n" + B + "R | uses |\n"});
  cases.push_back({"annotated and bounded declarations declare their first name",
                   Type("class", "Box")
                       .params({"@ NonNull T", "@ a . Tag ( \"x\" ) U extends Base & Marker"})
                       .field(Field("private", "T", "t"))
                       .field(Field("private", "U", "u"))
                       .field(Field("private", "Base", "base")),
                   B + "Base | association |\n"});
  cases.push_back({"a qualified name is never a type parameter",
                   Type("class", "Box").params({"Item"}).field(Field("private", "com.shop.Item", "item")),
                   B + "Item | association |\n"});
  // The scope for Cell is T and C together. Only the text before "<" is tested against it, so
  // Comparable<T> is kept although T is a parameter.
  cases.push_back(
      {"nested types' supertypes see their own and the enclosing type's parameters",
       Type("class", "Box")
           .params({"T"})
           .nested(
               Type("class", "Cell").params({"C"}).extends("T").implements("C").implements("Comparable<T>")),
       "| com.shop.Box.Cell | Comparable | implements |\n"});
  for (auto& c : cases) {
    ProjectBuilder b;
    // Item and R are declared as real classes here, so the cases show that a parameter wins over a
    // project class of the same name.
    b.unit("com.shop", std::move(c.type), Type("class", "Item"), Type("class", "R"));
    EXPECT_EQ(rows(BuildRelations(b.get())), c.want) << c.name;
  }
}

TEST(Relations, TypeParamName) {
  struct {
    const char* declared;
    const char* name;
  } cases[] = {
      {"T", "T"},
      {"T extends Comparable<T>", "T"},
      {"E extends Enum< E>", "E"},
      {"K extends A & B", "K"},
      {"@ NonNull T", "T"},
      {"@NonNull T", "T"},
      {"@ a . b . Tag ( value = \"(\" ) Item", "Item"},
      {"  Ünï", "Ünï"},
      {"", ""},
      {"@", ""},
  };
  // In the Tag case the "(" inside quotes is not counted, so the depth goes from 1 back to 0 at
  // the real closing bracket and Item is read next. Bytes from 0x80 up count as name bytes, which
  // keeps "Ünï" whole. A lone "@" leaves nothing to read and gives an empty name, which addParams
  // leaves out of the scope.
  for (const auto& c : cases) EXPECT_EQ(typeParamName(c.declared), c.name) << c.declared;
}

// Without library types only relations between the project's own types
// remain, found as the diagrams find them.
TEST(Relations, WithoutLibraryTypes) {
  ProjectBuilder b;
  // Line is found as a member of Order, and Priced through the package of the unit that holds
  // Order.Line. Entry is declared nowhere, so that supertype is dropped.
  b.unit("com.shop",
         Type("class", "Order")
             .extends("BaseEntity")
             .implements("java.io.Serializable")
             .field(Field("private", "List<Line>", "lines"))
             .field(Field("private final", "Customer", "customer"))
             .method(Method("public", "Optional<Invoice>", "bill", {{"Supplier<Clock>", "clock"}}))
             .nested(Type("class", "Line").extends("Entry").implements("Priced")),
         Type("class", "BaseEntity"), Type("interface", "Priced"));
  // Invoice occurs only as a type argument of a return type, which makes no relation with or
  // without library types.
  b.unit("com.shop.billing", Type("class", "Invoice"));
  b.unit("com.shop.people", Type("class", "Customer"));  // not imported: not the Customer meant
  // The resolver only decides whether a row is kept; the target is still written as in the source,
  // so it reads Priced and not com.shop.Priced.
  EXPECT_EQ(rows(BuildRelations(b.get(), {.LibraryTypes = false})),
            "| com.shop.Order | BaseEntity | extends |\n| com.shop.Order | Line | association |\n"
            "| com.shop.Order.Line | Priced | implements |\n");
}

TEST(Relations, DefaultPackageAndUnitOrder) {
  ProjectBuilder b;
  // With an empty package the qualified name is plain Main, with no leading dot.
  b.unit("", Type("class", "Main").field(Field("private", "App", "app")));
  b.unit("a.b", Type("enum", "Color").implements("Shade"),
         Type("record", "Point").field(Field("private final", "Vec", "v")));
  EXPECT_EQ(rows(BuildRelations(b.get())),
            "| Main | App | association |\n| a.b.Color | Shade | implements |\n| a.b.Point | Vec | "
            "composition |\n");
}

TEST(Relations, TypeTextHelpers) {
  struct {
    const char* text;
    const char* clean;
    const char* resolved;
    std::vector<std::string> args;
  } cases[] = {
      {"java.util.List<String>", "List", "java.util.List", {"String"}},
      {"Order[]", "Order", "Order[]", {}},
      {"com.shop.Base<T>", "Base", "com.shop.Base", {"T"}},
      {"Map<String,List<Order>>", "Map", "Map", {"String", "List"}},
      {"Map<Order", "Map", "Map", {"Order"}},
      {"Map<K,Map<A,B>>", "Map", "Map", {"K", "Map", "B"}},
      {"List<? extends a.Shape[]>", "List", "List", {"Shape"}},
      {"Foo< , ?>", "Foo", "Foo", {}},
      {"", "", "", {}},
  };
  // An unclosed list such as "Map<Order" still gives its argument, and blank pieces and a bare "?"
  // give none, so "Foo< , ?>" ends with an empty list.
  for (const auto& c : cases) {
    EXPECT_EQ(cleanType(c.text), c.clean) << c.text;
    EXPECT_EQ(resolveType(c.text), c.resolved) << c.text;
    EXPECT_EQ(extractGenericTypes(c.text), c.args) << c.text;
  }
}

TEST(Relations, ResolverFindsProjectTypesAsJavaScopesNames) {
  ProjectBuilder b;
  // Two nested types are called Builder on purpose: from inside Order or Customer the enclosing
  // type decides, while elsewhere an import must choose or the name stays unresolved.
  b.unit("com.shop",
         Type("class", "Order")
             .nested(Type("class", "Line").nested(Type("class", "Tax")))
             .nested(Type("class", "Builder")),
         Type("class", "Customer").nested(Type("class", "Builder")));
  // Importing com.shop.Order makes its nested types visible at any depth, so Line and Tax are
  // found by simple name. The package java.util is not in the project, so its on-demand import is
  // never tried as a prefix.
  b.unit("com.shop.billing", Type("class", "Invoice").nested(Type("class", "Item")))
      .imports({"com.shop.Order", "static com.shop.Customer.Builder", "java.util.*"});
  // The on-demand import makes both Builder types visible, and visibleMember returns nothing at
  // the second match. Line has one candidate and is found.
  b.unit("com.shop.web", Type("class", "Page")).imports({"com.shop.*"});
  b.unit("java.lang", Type("class", "Thread"));
  b.unit("", Type("class", "Main"));
  // The constructor indexes the units present at this point and keeps pointers and string views
  // into the project, so units must be added before it and the project must stay alive and
  // unchanged while the resolver is used.
  TypeResolver resolver(b.get());

  struct {
    const char* from;
    const char* target;
    const char* want;  // empty: outside the project
  } cases[] = {
      {"com.shop.Order", "Customer", "com.shop.Customer"},
      {"com.shop.Order", "Builder", "com.shop.Order.Builder"},
      {"com.shop.Customer", "Builder", "com.shop.Customer.Builder"},
      {"com.shop.Order.Line", "Builder", "com.shop.Order.Builder"},
      {"com.shop.Order.Line", "Tax", "com.shop.Order.Line.Tax"},
      {"com.shop.Order.Line.Tax", "Order", "com.shop.Order"},
      {"com.shop.Order.Line.Tax", "Line", "com.shop.Order.Line"},
      {"com.shop.Order.Line", "Order.Builder", "com.shop.Order.Builder"},
      {"com.shop.billing.Invoice", "Order", "com.shop.Order"},
      {"com.shop.billing.Invoice", "Order.Line.Tax", "com.shop.Order.Line.Tax"},
      {"com.shop.billing.Invoice", "Builder", "com.shop.Customer.Builder"},
      {"com.shop.billing.Invoice", "Item", "com.shop.billing.Invoice.Item"},
      {"com.shop.billing.Invoice", "Customer", ""},
      {"com.shop.billing.Invoice", "com.shop.Customer", "com.shop.Customer"},
      {"com.shop.billing.Invoice", "List", ""},
      {"com.shop.billing.Invoice", "Line", "com.shop.Order.Line"},  // Order.Line, cleaned
      {"com.shop.billing.Invoice", "Tax", "com.shop.Order.Line.Tax"},
      {"com.shop.web.Page", "Builder", ""},  // Order's or Customer's: neither is taken
      {"com.shop.web.Page", "Line", "com.shop.Order.Line"},
      {"com.shop.Customer", "Line", "com.shop.Order.Line"},
      {"Main", "Line", ""},
      {"com.shop.web.Page", "Customer", "com.shop.Customer"},
      {"com.shop.web.Page", "Thread", "java.lang.Thread"},
      {"com.shop.web.Page", "Main", "Main"},
      {"Main", "Order", ""},
      {"not.a.Type", "com.shop.Order", "com.shop.Order"},
      {"com.shop.Order", "", ""},
  };
  for (const auto& c : cases) {
    // An empty result is turned into "" to match the table. The source not.a.Type has no unit, so
    // scope and imports are passed over and com.shop.Order is found as a fully qualified name.
    EXPECT_EQ(resolver.Resolve(c.from, c.target).value_or(""), c.want) << c.from << " " << c.target;
  }
}

}  // namespace
}  // namespace corvantis::uml
