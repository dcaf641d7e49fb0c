// The 23 GoF design patterns in the order and numbering that the AI prompts
// and the catalog card share. One row holds everything either needs, so a
// pattern is described in one place; counts are taken from the rows.
#pragma once

#include <array>
#include <string_view>

namespace corvantis::ai {

// The rows below fill these fields by position, so the order here is part of the table. Nearly all
// fields have the same type: swapping two of them, or two texts in a row, still compiles and only
// shows as wrong text on the card or in a prompt. The check after the table covers Number and
// Category alone. The views point at string literals, which live as long as the program, so
// copying a row or keeping one of its texts is fine.
struct GoFPattern {
  // The row's index plus one: Abstract Factory, at index 11, has number 12. Inserting a row means
  // renumbering the ones after it.
  int Number;
  // Matched by text, not by index, so the spelling must be identical to the category's; a misspelt
  // one fails the check below.
  std::string_view Category;  // the Name of its GoFCategory
  std::string_view Name;
  // Long sentences are split over two literals that the compiler joins without adding anything, so
  // the first piece has to end in a space, as in "refer to each " for Mediator.
  std::string_view Intent;  // one sentence, as the prompts give it to the model
  // The reference card's entry.
  std::string_view Icon;
  // Compared byte for byte by CountGoF. Nothing checks the three values, so "Low" would compile
  // and simply be missing from the counts.
  std::string_view Complexity;  // "low", "medium", "high"
  // Worded separately from Intent, so a change to one does not reach the other and both need a
  // look when a description changes.
  std::string_view Summary;     // the card's intent line
  std::string_view UseWhen;
  // Text for display, not a list to split: some entries have commas inside parentheses, as in "job
  // queues (Runnable, javax.swing.Action)".
  std::string_view Examples;
  // The name in lower case with hyphens for spaces, so "Template Method" gives "template-method".
  // It is written out and not computed, so renaming a pattern leaves its slug as it was.
  std::string_view Slug;  // of the pattern's page on the dashboard site
};

// Patterns refer to a category by its Name and a category does not list its patterns, so
// membership is recorded only in the pattern rows.
struct GoFCategory {
  // Serves as the key that GoFPattern::Category repeats; renaming a category means changing each
  // of its rows as well.
  std::string_view Name;
  std::string_view Icon;
  std::string_view Description;  // the card's section header
  // Not always the beginning of Description: for Structural the long form says "objects and
  // classes are composed" and this one "objects are composed". It therefore cannot be made by
  // cutting the other.
  std::string_view Tagline;      // the short form in the catalog's help
};

// The order here decides the order of the groups in kGoFPatterns; moving a category means moving
// its patterns and renumbering them. The outer braces belong to std::array and the inner ones to
// the array it holds.
inline constexpr std::array<GoFCategory, 3> kGoFCategories{{
    {"Behavioral", "🧠", "How objects communicate and distribute responsibility",
     "How objects communicate"},
    {"Creational", "🏭", "How objects are created and composed", "How objects are created"},
    {"Structural", "🧱", "How objects and classes are composed", "How objects are composed"},
}};

// Grouped by category in the order of kGoFCategories, numbered from 1.
inline constexpr std::array<GoFPattern, 23> kGoFPatterns{{
    {1, "Behavioral", "Chain of Responsibility",
     "Passes a request along a chain of handlers until one of them handles it.", "⛓️", "medium",
     "Passes a request along a chain of handlers; each handler decides to process or pass it to the next.",
     "Multiple objects may handle a request and the handler isn't known in advance.",
     "Middleware pipelines, event systems, logging frameworks", "chain-of-responsibility"},
    {2, "Behavioral", "Command",
     "Encapsulates a request as an object, so requests can be queued, logged and undone.", "📋", "medium",
     "Encapsulates a request as an object, enabling queuing, undo/redo, and transactional behavior.",
     "You need undo/redo, macro recording, task scheduling, or decoupling invoker from receiver.",
     "GUI buttons, CLI tools, job queues (Runnable, javax.swing.Action)", "command"},
    {3, "Behavioral", "Interpreter",
     "Defines a representation of a grammar together with an interpreter for sentences of the language.", "📜",
     "high", "Defines a grammar for a language and an interpreter for sentences in that language.",
     "You have a simple recurring language to interpret.",
     "Regex, SQL subsets, mathematical expressions, DSLs", "interpreter"},
    {4, "Behavioral", "Iterator",
     "Gives sequential access to the elements of a collection without exposing its representation.", "🔄",
     "low",
     "Provides sequential traversal of collection elements without exposing underlying representation.",
     "You need uniform traversal over different data structures.",
     "java.util.Iterator, enhanced for-loop, Python generators", "iterator"},
    {5, "Behavioral", "Mediator",
     "Defines an object that encapsulates how a set of objects interact, so they no longer refer to each "
     "other directly.",
     "🗣️", "medium",
     "Encapsulates how objects interact, replacing many-to-many with one-to-many relationships.",
     "Complex communication between many objects creates tight coupling.",
     "Chat rooms, air traffic control, event buses (MediatR, Spring Events)", "mediator"},
    {6, "Behavioral", "Memento",
     "Captures an object's internal state so it can be restored later without breaking encapsulation.", "💾",
     "medium",
     "Captures and externalizes an object's state for later restoration without violating encapsulation.",
     "You need snapshots, undo/redo, checkpoints, or transaction rollback.",
     "Text editor undo, game saves, java.io.Serializable", "memento"},
    {7, "Behavioral", "Observer",
     "Defines a one-to-many dependency so that when one object changes state, all its dependents are "
     "notified.",
     "👁️", "medium",
     "Defines one-to-many dependency so when one object changes, all dependents are notified.",
     "Changes in one object must propagate to others dynamically.",
     "Event listeners, MVC, reactive streams, pub/sub (RxJava)", "observer"},
    {8, "Behavioral", "State", "Lets an object alter its behaviour when its internal state changes.", "🔀",
     "medium",
     "Allows an object to alter behavior when internal state changes, appearing to change its class.",
     "Object behavior depends on state and you want to avoid large switch/if-else blocks.",
     "State machines, TCP connections, vending machines, workflows", "state"},
    {9, "Behavioral", "Strategy",
     "Defines a family of algorithms, encapsulates each one and makes them interchangeable.", "🎯", "low",
     "Defines interchangeable algorithms, encapsulates each, and lets clients switch at runtime.",
     "You have multiple variants of an algorithm (sorting, pricing, validation).",
     "Comparator, Spring Resource interface, Go sort.Interface", "strategy"},
    {10, "Behavioral", "Template Method",
     "Defines the skeleton of an algorithm in a base class and lets subclasses redefine some of its steps.",
     "📝", "medium", "Defines algorithm skeleton in superclass, letting subclasses override specific steps.",
     "Several classes share the same algorithm structure but differ in certain steps.",
     "JUnit setUp/tearDown, Spring JdbcTemplate, InputStream.read()", "template-method"},
    {11, "Behavioral", "Visitor",
     "Represents an operation on the elements of an object structure without changing their classes.", "🚶",
     "high", "Defines new operations on object structure elements without modifying their classes.",
     "You need to add many unrelated operations to a stable class hierarchy.",
     "Compilers (AST), document export (HTML/PDF), FileVisitor", "visitor"},
    {12, "Creational", "Abstract Factory",
     "Provides an interface for creating families of related objects without naming their concrete classes.",
     "🏢", "high",
     "Provides interface for creating families of related objects without specifying concrete classes.",
     "System must be independent of how products are created with family consistency.",
     "UI toolkit themes, DocumentBuilderFactory, JDBC DriverManager", "abstract-factory"},
    {13, "Creational", "Builder", "Separates the construction of a complex object from its representation.",
     "🔨", "medium",
     "Separates complex object construction from representation for different representations.",
     "Constructors have too many parameters or you need different representations.",
     "StringBuilder, Lombok @Builder, Protocol Buffers", "builder"},
    {14, "Creational", "Factory Method",
     "Defines an interface for creating an object but lets subclasses decide which class to instantiate.",
     "🏭", "medium",
     "Defines interface for creating objects, letting subclasses decide which class to instantiate.",
     "A class can't anticipate the type of objects it needs to create.",
     "Calendar.getInstance(), NumberFormat.getInstance()", "factory-method"},
    {15, "Creational", "Prototype", "Creates new objects by copying a prototypical instance.", "🧬",
     "medium", "Creates new objects by cloning an existing instance instead of calling constructors.",
     "Object creation is expensive and objects share most of their state.",
     "Object.clone(), Spring prototype scope", "prototype"},
    {16, "Creational", "Singleton",
     "Ensures a class has only one instance and provides a global point of access to it.", "🔒", "low",
     "Ensures a class has only one instance with a global access point.",
     "Exactly one instance is needed — configuration, connection pools, loggers.",
     "Runtime.getRuntime(), enum-based singletons ⚠️ Use sparingly", "singleton"},
    {17, "Structural", "Adapter",
     "Converts the interface of a class into another interface that clients expect.", "🔌", "low",
     "Converts existing class interface into another that clients expect.",
     "Integrating legacy code, third-party libraries, or incompatible APIs.",
     "Arrays.asList(), InputStreamReader, Spring HandlerAdapter", "adapter"},
    {18, "Structural", "Bridge",
     "Decouples an abstraction from its implementation so that the two can vary independently.", "🌉", "high",
     "Decouples abstraction from implementation so both can vary independently.",
     "You have two independent dimensions of variation (Shape × Color, Platform × Renderer).",
     "JDBC (DriverManager = abstraction, Driver = implementation)", "bridge"},
    {19, "Structural", "Composite",
     "Composes objects into tree structures so that clients treat single objects and compositions uniformly.",
     "🌳", "medium",
     "Composes objects into trees, letting clients treat individuals and compositions uniformly.",
     "You have part-whole hierarchies — file systems, GUI trees, org charts.",
     "java.awt.Component/Container, JComponent, DOM", "composite"},
    {20, "Structural", "Decorator",
     "Attaches additional responsibilities to an object dynamically, a flexible alternative to subclassing.",
     "🎨", "medium", "Attaches new behaviors dynamically by wrapping in decorator objects.",
     "You need to add responsibilities at runtime without affecting others.",
     "BufferedReader(FileReader), Collections.synchronizedList()", "decorator"},
    {21, "Structural", "Facade", "Provides one simplified interface to a set of interfaces in a subsystem.",
     "🏛️", "low", "Provides simplified unified interface to a complex subsystem.",
     "You want to provide a simple API over a complex library or framework.",
     "FacesContext, SLF4J (logging facade)", "facade"},
    {22, "Structural", "Flyweight",
     "Uses sharing to support large numbers of fine-grained objects efficiently.", "🪶", "high",
     "Reduces memory by sharing as much data as possible with similar objects.",
     "Application creates huge numbers of similar objects causing memory issues.",
     "Integer.valueOf() cache, String pool, EnumSet", "flyweight"},
    {23, "Structural", "Proxy",
     "Provides a surrogate or placeholder for another object to control access to it.", "🎭", "medium",
     "Provides surrogate for another object to control access, add lazy loading, caching.",
     "You need lazy initialization, access control, logging, caching, or remote access.",
     "java.lang.reflect.Proxy, Spring AOP, Hibernate lazy loading", "proxy"},
}};

// Both the card and the prompts number the patterns by position and list
// them category by category.
static_assert([] {
  // The position in kGoFCategories of the current row's group. It is kept from row to row and only
  // grows, which is what enforces the grouping: it stays 0 for rows 1 to 11, becomes 1 at row 12
  // and 2 at row 17.
  size_t category = 0;
  for (size_t i = 0; i < kGoFPatterns.size(); ++i) {
    // Catches gaps, duplicates and swapped rows. It also catches an array size larger than the
    // number of rows, since the rows left over would have Number 0.
    if (kGoFPatterns[i].Number != static_cast<int>(i + 1)) return false;
    // Moves on to the group this row names and stays put if it is already there. The bound is
    // tested first so that the index never reaches past the last category.
    while (category < kGoFCategories.size() && kGoFPatterns[i].Category != kGoFCategories[category].Name)
      ++category;
    // The end is reached in two cases: the name matches no category, or its group was already
    // passed. A Behavioral row after number 12, for instance, would search from Creational
    // onwards, find nothing and stop the build.
    if (category == kGoFCategories.size()) return false;
  }
  // A category without patterns does not fail the check, because the loop above steps over it, or
  // never reaches it if it is the last.
  return true;
}());

/// The number of patterns whose field equals value, as in
/// CountGoF(&GoFPattern::Complexity, "low").
constexpr int CountGoF(std::string_view GoFPattern::*field, std::string_view value) {
  // field chooses which text to compare, so one function counts by complexity, category or any
  // other text field. Number does not fit, being an int and not a string_view.
  int n = 0;
  // The comparison is evaluated before +=, so each row adds 1 when its text is equal and 0
  // otherwise.
  for (const GoFPattern& p : kGoFPatterns) n += p.*field == value;
  // With the present rows "low" gives 5, "medium" 13 and "high" 5, together 23; by Category the
  // counts are 11, 5 and 7. A value that no row has gives 0 rather than an error, so a misspelt
  // argument goes unnoticed.
  return n;
}

}  // namespace corvantis::ai
