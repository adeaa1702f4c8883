#pragma once
// Interfaces that an object offers besides its class, asked for by id.
#include <cstdint>

class Interface_ID {
 public:
  constexpr Interface_ID() : a(0), b(0) {}
  constexpr Interface_ID(uint32_t partA, uint32_t partB) : a(partA), b(partB) {}
  constexpr uint32_t PartA() const { return a; }
  constexpr uint32_t PartB() const { return b; }
  constexpr bool operator==(const Interface_ID&) const = default;

 private:
  uint32_t a, b;
};

// The base of every interface handed out by GetInterface.
class BaseInterface {
 public:
  virtual ~BaseInterface() = default;
};

class InterfaceServer {
 public:
  virtual ~InterfaceServer() = default;
  // The interface of the given id, or null when the object offers none.
  virtual BaseInterface* GetInterface(Interface_ID) { return nullptr; }
};
