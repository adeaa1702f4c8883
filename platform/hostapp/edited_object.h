#pragma once
// A scene object whose rollouts the host has opened for editing, as its modify panel does
// when the user selects the object's node; closed again when this goes. The source-list
// commands work on its list.
#include <string>
#include <vector>

#include "win/windows.h"

class INode;
class Object;

class EditedObject {
 public:
  EditedObject() = default;
  EditedObject(const EditedObject&) = delete;
  EditedObject& operator=(const EditedObject&) = delete;
  ~EditedObject();

  // Selects the named node and opens its object's rollouts; false with the reason when there
  // is no such node or no rollout of its object shows a source list.
  bool Open(const std::string& nodeName, std::string& error);

  // The source list window, and a control of the rollout that shows it.
  HWND List() const { return list; }
  HWND Control(int id) const;
  // The windows of the object's open rollouts, in rollout order.
  std::vector<HWND> Rollouts() const;
  // The rows of the list, one a line: entry, name and (for object lists) probability.
  std::string DescribeRows() const;
  // The entries of the list's node table that hold a node, and how many it has in all.
  int FilledEntries() const;
  int TableSize() const;

 private:
  INode* node = nullptr;
  ULONG nodeHandle = 0;
  Object* object = nullptr;
  HWND rollout = nullptr, list = nullptr;
};
