// The pattern catalog: a fixed reference card of the 23 GoF patterns, in the
// same order and numbering that the AI prompts offer the model.
#include <fmt/format.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "cmd/commands.h"
#include "internal/base/settings.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {
namespace {

using namespace cli;

struct Pattern {
  int number;
  std::string_view name, icon, complexity, intent, useWhen, examples, slug;
};

// Entries 1-11 are behavioral, 12-16 creational, 17-23 structural.
constexpr std::array<Pattern, 23> kPatterns = {{
    {1, "Chain of Responsibility", "⛓️", "medium",
     "Passes a request along a chain of handlers; each handler decides to process or pass it to the next.",
     "Multiple objects may handle a request and the handler isn't known in advance.",
     "Middleware pipelines, event systems, logging frameworks", "chain-of-responsibility"},
    {2, "Command", "📋", "medium",
     "Encapsulates a request as an object, enabling queuing, undo/redo, and transactional behavior.",
     "You need undo/redo, macro recording, task scheduling, or decoupling invoker from receiver.",
     "GUI buttons, CLI tools, job queues (Runnable, javax.swing.Action)", "command"},
    {3, "Interpreter", "📜", "high", "Defines a grammar for a language and an interpreter for sentences in that language.",
     "You have a simple recurring language to interpret.", "Regex, SQL subsets, mathematical expressions, DSLs",
     "interpreter"},
    {4, "Iterator", "🔄", "low",
     "Provides sequential traversal of collection elements without exposing underlying representation.",
     "You need uniform traversal over different data structures.",
     "java.util.Iterator, enhanced for-loop, Python generators", "iterator"},
    {5, "Mediator", "🗣️", "medium",
     "Encapsulates how objects interact, replacing many-to-many with one-to-many relationships.",
     "Complex communication between many objects creates tight coupling.",
     "Chat rooms, air traffic control, event buses (MediatR, Spring Events)", "mediator"},
    {6, "Memento", "💾", "medium",
     "Captures and externalizes an object's state for later restoration without violating encapsulation.",
     "You need snapshots, undo/redo, checkpoints, or transaction rollback.",
     "Text editor undo, game saves, java.io.Serializable", "memento"},
    {7, "Observer", "👁️", "medium",
     "Defines one-to-many dependency so when one object changes, all dependents are notified.",
     "Changes in one object must propagate to others dynamically.",
     "Event listeners, MVC, reactive streams, pub/sub (RxJava)", "observer"},
    {8, "State", "🔀", "medium",
     "Allows an object to alter behavior when internal state changes, appearing to change its class.",
     "Object behavior depends on state and you want to avoid large switch/if-else blocks.",
     "State machines, TCP connections, vending machines, workflows", "state"},
    {9, "Strategy", "🎯", "low",
     "Defines interchangeable algorithms, encapsulates each, and lets clients switch at runtime.",
     "You have multiple variants of an algorithm (sorting, pricing, validation).",
     "Comparator, Spring Resource interface, Go sort.Interface", "strategy"},
    {10, "Template Method", "📝", "medium",
     "Defines algorithm skeleton in superclass, letting subclasses override specific steps.",
     "Several classes share the same algorithm structure but differ in certain steps.",
     "JUnit setUp/tearDown, Spring JdbcTemplate, InputStream.read()", "template-method"},
    {11, "Visitor", "🚶", "high", "Defines new operations on object structure elements without modifying their classes.",
     "You need to add many unrelated operations to a stable class hierarchy.",
     "Compilers (AST), document export (HTML/PDF), FileVisitor", "visitor"},
    {12, "Abstract Factory", "🏢", "high",
     "Provides interface for creating families of related objects without specifying concrete classes.",
     "System must be independent of how products are created with family consistency.",
     "UI toolkit themes, DocumentBuilderFactory, JDBC DriverManager", "abstract-factory"},
    {13, "Builder", "🔨", "medium",
     "Separates complex object construction from representation for different representations.",
     "Constructors have too many parameters or you need different representations.",
     "StringBuilder, Lombok @Builder, Protocol Buffers", "builder"},
    {14, "Factory Method", "🏭", "medium",
     "Defines interface for creating objects, letting subclasses decide which class to instantiate.",
     "A class can't anticipate the type of objects it needs to create.",
     "Calendar.getInstance(), NumberFormat.getInstance()", "factory-method"},
    {15, "Prototype", "🧬", "medium", "Creates new objects by cloning an existing instance instead of calling constructors.",
     "Object creation is expensive and objects share most of their state.", "Object.clone(), Spring prototype scope",
     "prototype"},
    {16, "Singleton", "🔒", "low", "Ensures a class has only one instance with a global access point.",
     "Exactly one instance is needed — configuration, connection pools, loggers.",
     "Runtime.getRuntime(), enum-based singletons ⚠️ Use sparingly", "singleton"},
    {17, "Adapter", "🔌", "low", "Converts existing class interface into another that clients expect.",
     "Integrating legacy code, third-party libraries, or incompatible APIs.",
     "Arrays.asList(), InputStreamReader, Spring HandlerAdapter", "adapter"},
    {18, "Bridge", "🌉", "high", "Decouples abstraction from implementation so both can vary independently.",
     "You have two independent dimensions of variation (Shape × Color, Platform × Renderer).",
     "JDBC (DriverManager = abstraction, Driver = implementation)", "bridge"},
    {19, "Composite", "🌳", "medium",
     "Composes objects into trees, letting clients treat individuals and compositions uniformly.",
     "You have part-whole hierarchies — file systems, GUI trees, org charts.",
     "java.awt.Component/Container, JComponent, DOM", "composite"},
    {20, "Decorator", "🎨", "medium", "Attaches new behaviors dynamically by wrapping in decorator objects.",
     "You need to add responsibilities at runtime without affecting others.",
     "BufferedReader(FileReader), Collections.synchronizedList()", "decorator"},
    {21, "Facade", "🏛️", "low", "Provides simplified unified interface to a complex subsystem.",
     "You want to provide a simple API over a complex library or framework.", "FacesContext, SLF4J (logging facade)",
     "facade"},
    {22, "Flyweight", "🪶", "high", "Reduces memory by sharing as much data as possible with similar objects.",
     "Application creates huge numbers of similar objects causing memory issues.",
     "Integer.valueOf() cache, String pool, EnumSet", "flyweight"},
    {23, "Proxy", "🎭", "medium", "Provides surrogate for another object to control access, add lazy loading, caching.",
     "You need lazy initialization, access control, logging, caching, or remote access.",
     "java.lang.reflect.Proxy, Spring AOP, Hibernate lazy loading", "proxy"},
}};

struct Category {
  std::string_view icon, title, count, description;
  int first, last;  // entry numbers
};

constexpr std::array<Category, 3> kCategories = {{
    {"🧠", "BEHAVIORAL PATTERNS", "11", "How objects communicate and distribute responsibility", 1, 11},
    {"🏭", "CREATIONAL PATTERNS", "5", "How objects are created and composed", 12, 16},
    {"🧱", "STRUCTURAL PATTERNS", "7", "How objects and classes are composed", 17, 23},
}};

constexpr std::string_view kBookTitle = "Design Patterns: Elements of Reusable Object-Oriented Software";
constexpr std::string_view kBookAuthors = "Erich Gamma, Richard Helm, Ralph Johnson, John Vlissides";
// The title box's credit line; 53 columns, padded to the box's 76.
constexpr std::string_view kCredit = "\"Design Patterns\" by Gamma, Helm, Johnson & Vlissides";
constexpr size_t kCreditColumns = 53;

struct Book {
  std::string_view title, authors;
};
constexpr std::array<Book, 3> kBooks = {{
    {kBookTitle, kBookAuthors},
    {"Head First Design Patterns", "Eric Freeman, Elisabeth Robson"},
    {"Refactoring: Improving the Design of Existing Code", "Martin Fowler"},
}};

struct Site {
  std::string_view name, url;
};
constexpr std::array<Site, 3> kSites = {{
    {"Refactoring.Guru", "https://refactoring.guru/design-patterns"},
    {"SourceMaking", "https://sourcemaking.com/design_patterns"},
    {"Wikipedia", "https://en.wikipedia.org/wiki/Software_design_pattern"},
}};

constexpr std::string_view kTeacher = "Prof. Elena Marchetti";

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string boxSide() { return fmt::format("{}{}│{}", Blue, Bold, Reset); }

std::string titleBox() {
  const std::string edge = repeat("─", 76);
  std::string out = "\n";
  out += fmt::format("{}{}╭{}╮{}\n", Blue, Bold, edge, Reset);
  out += fmt::format("{}{}{}{}23 GoF Design Patterns Catalog{}{}{}\n", boxSide(), std::string(7, ' '), White, Bold,
                     Reset, std::string(39, ' '), boxSide());
  out += fmt::format("{}  {}{}{}{}{}\n", boxSide(), Gray, kCredit, Reset, std::string(76 - 2 - kCreditColumns, ' '),
                     boxSide());
  out += fmt::format("{}{}╰{}╯{}\n\n", Blue, Bold, edge, Reset);
  return out;
}

void printPatternSection(std::ostream& w, std::string_view icon, std::string_view title, std::string_view count,
                         std::string_view description) {
  const std::string rule = Divider();
  w << "\n"
    << rule << "\n"
    << fmt::format("  {}  {}{}{} ({}) — {}{}{}\n", icon, White, Bold, title, count, Gray, description, Reset)
    << rule << "\n";
}

void printPattern(std::ostream& w, int number, std::string_view name, std::string_view icon, std::string_view complexity,
                  std::string_view intent, std::string_view useWhen, std::string_view examples,
                  std::string_view link) {
  std::string out = "\n";
  out += fmt::format("  {}{}{:>2}.{} {} {}{}{}  {}\n", Blue, Bold, number, Reset, icon, White, name, Reset,
                     ComplexityBadge(complexity));
  out += fmt::format("      {}{}{}\n", Gray, intent, Reset);
  out += fmt::format("      {}{}{}\n", DarkGray, repeat("┄", 58), Reset);
  out += fmt::format("      {}{}Use when:{} {}\n", LightBlue, Bold, Reset, useWhen);
  out += fmt::format("      {}{}Examples:{} {}{}{}\n", Cyan, Bold, Reset, Gray, examples, Reset);
  out += fmt::format("      {}📖 {}{}\n", DarkGray, link, Reset);
  w << out;
}

void printSummary(std::ostream& w) {
  const std::string rule = Divider();
  std::string out = "\n" + rule + "\n";
  out += fmt::format("  📊  {}{}SUMMARY{}\n", White, Bold, Reset);
  out += rule + "\n\n";
  out += fmt::format("  {}{}Total: 23 patterns{}  │  🧠 {}11 Behavioral{}  │  🏭 {}5 Creational{}  │  🧱 {}7 Structural{}\n\n",
                     White, Bold, Reset, LightBlue, Reset, LightBlue, Reset, LightBlue, Reset);
  out += fmt::format("  {}🟢 Low complexity (5){}   : Iterator, Strategy, Adapter, Facade, Singleton\n", Green, Reset);
  out += fmt::format("  {}🟡 Medium complexity (13){}: Chain of Responsibility, Command, Mediator, Memento,\n", Yellow,
                     Reset);
  out += std::string(28, ' ') + "Observer, State, Template Method, Builder, Factory Method,\n";
  out += std::string(28, ' ') + "Prototype, Composite, Decorator, Proxy\n";
  out += fmt::format("  {}🔴 High complexity (5){}  : Interpreter, Visitor, Abstract Factory, Bridge, Flyweight\n", Red,
                     Reset);
  w << out;
}

void printResources(std::ostream& w) {
  const std::string rule = Divider();
  std::string out = "\n" + rule + "\n";
  out += fmt::format("  📚  {}{}RESOURCES{}\n", White, Bold, Reset);
  out += rule + "\n\n";
  out += fmt::format("  {}{}📖 Books{}\n", LightBlue, Bold, Reset);
  for (size_t i = 0; i < kBooks.size(); ++i) {
    out += fmt::format("     {}•{} \"{}\" by {}", Blue, Reset, kBooks[i].title, kBooks[i].authors);
    if (i == 0) out += fmt::format(" {}(GoF, 1994){}", Gray, Reset);
    out += "\n";
  }
  out += "\n";
  out += fmt::format("  {}{}🌐 Online{}\n", LightBlue, Bold, Reset);
  for (const Site& site : kSites) {
    out += fmt::format("     {}•{} {:<18}{}→{} {}{}{}\n", Blue, Reset, site.name, DarkGray, Reset, Cyan, site.url, Reset);
  }
  out += "\n";
  out += fmt::format("  {}{}🙏 Acknowledgments{}\n", LightBlue, Bold, Reset);
  out += fmt::format("     Special thanks to {}{}{} my teacher for Design Patterns subject.\n", White, kTeacher, Reset);
  w << out;
}

}  // namespace

std::string catalogShort() { return Highlight("Catalog") + " of 23 GoF Design Patterns"; }

std::string catalogLong() {
  std::string out = SectionHeader("📚", "Design Patterns Catalog");
  out += "\n\n  Display the complete catalog of 23 Gang of Four (GoF) design patterns.\n";
  out += "  These patterns are used by Corvantis's AI engine for analysis and suggestions.\n\n";
  out += SubHeader("Categories");
  for (std::string_view item : {"🧠 Behavioral (11) — How objects communicate", "🏭 Creational (5)  — How objects are created",
                                "🧱 Structural (7)  — How objects are composed"}) {
    out += "\n  " + Bullet(item, 0);
  }
  out += "\n\n" + SubHeader("Source");
  out += fmt::format("\n  Based on \"{}\"\n  by {} (Gang of Four, 1994)\n", kBookTitle, kBookAuthors);
  return out;
}

Outcome runCatalog(const Options&, const std::vector<std::string>&, const Streams& io) {
  std::ostream& w = io.out;
  w << Logo() << "\n" << titleBox();
  for (const Category& category : kCategories) {
    printPatternSection(w, category.icon, category.title, category.count, category.description);
    for (int n = category.first; n <= category.last; ++n) {
      const Pattern& p = kPatterns[static_cast<size_t>(n - 1)];
      printPattern(w, p.number, p.name, p.icon, p.complexity, p.intent, p.useWhen, p.examples,
                   fmt::format("{}/dashboard/patterns/{}", settings::kDashboardURL, p.slug));
    }
  }
  printSummary(w);
  printResources(w);
  w << Footer();
  w.flush();
  return 0;
}

}  // namespace corvantis::cmd
