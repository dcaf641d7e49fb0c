// The 23 GoF design patterns in the order and numbering every prompt uses.
#pragma once

#include <array>
#include <string_view>

namespace corvantis::ai {

struct GoFPattern {
  int Number;
  std::string_view Category;  // "Behavioral", "Creational", "Structural"
  std::string_view Name;
  std::string_view Intent;  // one sentence
};

inline constexpr std::array<GoFPattern, 23> kGoFPatterns{{
    {1, "Behavioral", "Chain of Responsibility",
     "Passes a request along a chain of handlers until one of them handles it."},
    {2, "Behavioral", "Command",
     "Encapsulates a request as an object, so requests can be queued, logged and undone."},
    {3, "Behavioral", "Interpreter",
     "Defines a representation of a grammar together with an interpreter for sentences of the "
     "language."},
    {4, "Behavioral", "Iterator",
     "Gives sequential access to the elements of a collection without exposing its "
     "representation."},
    {5, "Behavioral", "Mediator",
     "Defines an object that encapsulates how a set of objects interact, so they no longer refer "
     "to each other directly."},
    {6, "Behavioral", "Memento",
     "Captures an object's internal state so it can be restored later without breaking "
     "encapsulation."},
    {7, "Behavioral", "Observer",
     "Defines a one-to-many dependency so that when one object changes state, all its dependents "
     "are notified."},
    {8, "Behavioral", "State",
     "Lets an object alter its behaviour when its internal state changes."},
    {9, "Behavioral", "Strategy",
     "Defines a family of algorithms, encapsulates each one and makes them interchangeable."},
    {10, "Behavioral", "Template Method",
     "Defines the skeleton of an algorithm in a base class and lets subclasses redefine some of "
     "its steps."},
    {11, "Behavioral", "Visitor",
     "Represents an operation on the elements of an object structure without changing their "
     "classes."},
    {12, "Creational", "Abstract Factory",
     "Provides an interface for creating families of related objects without naming their concrete "
     "classes."},
    {13, "Creational", "Builder",
     "Separates the construction of a complex object from its representation."},
    {14, "Creational", "Factory Method",
     "Defines an interface for creating an object but lets subclasses decide which class to "
     "instantiate."},
    {15, "Creational", "Prototype", "Creates new objects by copying a prototypical instance."},
    {16, "Creational", "Singleton",
     "Ensures a class has only one instance and provides a global point of access to it."},
    {17, "Structural", "Adapter",
     "Converts the interface of a class into another interface that clients expect."},
    {18, "Structural", "Bridge",
     "Decouples an abstraction from its implementation so that the two can vary independently."},
    {19, "Structural", "Composite",
     "Composes objects into tree structures so that clients treat single objects and compositions "
     "uniformly."},
    {20, "Structural", "Decorator",
     "Attaches additional responsibilities to an object dynamically, a flexible alternative to "
     "subclassing."},
    {21, "Structural", "Facade",
     "Provides one simplified interface to a set of interfaces in a subsystem."},
    {22, "Structural", "Flyweight",
     "Uses sharing to support large numbers of fine-grained objects efficiently."},
    {23, "Structural", "Proxy",
     "Provides a surrogate or placeholder for another object to control access to it."},
}};

inline constexpr std::array<std::string_view, 3> kGoFCategories{"Behavioral", "Creational",
                                                                "Structural"};

}  // namespace corvantis::ai
