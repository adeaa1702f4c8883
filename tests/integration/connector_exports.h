#pragma once
// What every connector file exports: the host plug-in functions for one hidden class, and the
// strings of its string table.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/iparamb2.h"
#include "host/mstr.h"
#include "host/plugin_api.h"
#include "win/win_testing.h"

// Loads the file and checks its exports: one class of the id, whose descriptor's class name is
// `className`; the description, the internal name and the object's class name are `name`, the
// object's sub-animatable name "Base Param".
inline void ExpectConnectorExports(const std::filesystem::path& file, Class_ID classID, const char* name,
                                   const char* className) {
  HMODULE module = LoadLibrary(file.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(win_testing::ThreadLibraryCallsDisabled(module));
  auto description = reinterpret_cast<LibDescriptionProc>(GetProcAddress(module, "LibDescription"));
  auto number = reinterpret_cast<LibNumberClassesProc>(GetProcAddress(module, "LibNumberClasses"));
  auto classDesc = reinterpret_cast<LibClassDescProc>(GetProcAddress(module, "LibClassDesc"));
  auto version = reinterpret_cast<LibVersionProc>(GetProcAddress(module, "LibVersion"));
  ASSERT_TRUE(description && number && classDesc && version);
  EXPECT_EQ(Utf8String(description()), name);
  EXPECT_EQ(number(), 1);
  ASSERT_NE(classDesc(0), nullptr);
  EXPECT_EQ(classDesc(0)->ClassID(), classID);
  EXPECT_EQ(Utf8String(classDesc(0)->ClassName()), className);
  EXPECT_EQ(classDesc(0), classDesc(0));
  EXPECT_EQ(classDesc(1), nullptr);
  EXPECT_EQ(classDesc(-1), nullptr);
  EXPECT_EQ(version(), Get3DSMAXVersion());

  // One string handed out stays as it is.
  auto* desc = static_cast<ClassDesc2*>(classDesc(0));
  const MCHAR* internalName = desc->InternalName();
  EXPECT_EQ(Utf8String(internalName), name);
  auto* object = static_cast<Animatable*>(desc->Create(FALSE));
  MSTR objectClassName;
  object->GetClassName(objectClassName);
  EXPECT_EQ(Utf8String(objectClassName), name);
  EXPECT_EQ(object->SubAnimName(0), _M("Base Param"));
  EXPECT_EQ(Utf8String(internalName), name);
  object->DeleteThis();
  FreeLibrary(module);
}
