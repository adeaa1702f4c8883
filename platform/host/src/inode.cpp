#include "host/inode.h"

namespace {
uint32_t nextHandle = 1;
}  // namespace

INode::INode() : handle(nextHandle++) {}

INode::INode(const MCHAR* name) : INode() { SetName(name); }
