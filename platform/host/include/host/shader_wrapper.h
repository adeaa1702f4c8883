#pragma once
// Host side: the shader wrapper map, a texture map that stands for a shader declared to mental
// ray (class MENTAL_SHADER_WRAPPER_CLASS_ID, see host/imrshader_translation.h). The host
// registers its class together with the mental ray renderer class.
//
// Decisions of this host:
// - The declarations are those mental ray's autoload reads: every ".mi" file of the include
//   folder of the shader autoload folder under the host root folder (GetDir(APP_MAXROOT_DIR)),
//   by file name in ascending order, read when the class is registered. The autoload folder is
//   "mentalray/shaders_autoload" before host 2011, "mentalimages/shaders_autoload/mentalray"
//   in 2011 and 2012, "NVIDIA/shaders_autoload/mentalray" from 2013 on.
// - The class wraps one declaration: the first declared shader whose result is geometry.
//   CreateInstance gives no name, so the class id stands for that shader. Without such a
//   declaration the class is registered all the same and its Create answers null.
// - The wrapper's parameter block 2 (block 0, the map's reference 0) holds the shader's
//   parameters in declaration order, each parameter's id its position: booleans TYPE_BOOL,
//   integers TYPE_INT, scalars TYPE_FLOAT, colours TYPE_RGBA, vectors TYPE_POINT3, strings
//   TYPE_STRING, shaders and texture parameters TYPE_TEXMAP; arrays are tables of variable
//   size, empty when the map is made. Numbers are animatable; a "default N" annotation gives
//   a number its default, otherwise it is 0. A geometry shader with a parameter of any other
//   type is passed over with a warning in the log.
// - A declaration file that cannot be read or parsed is an error in the host log naming the
//   file; the declarations of the other files still count.
#include "host/dll_dir.h"
#include "host/iparamb2.h"
#include "host/texmap.h"

#include <optional>
#include <string>

namespace mr {
struct DeclaredParam;
}

void RegisterShaderWrapperClass(ClassDirectory& directory);

// The folder whose ".mi" files the class reads: the autoload include folder under the root.
std::string ShaderDeclarationFolder();

// The host's mental ray shader autoload folder under a host root folder (its version's place,
// above); shader libraries are in its "shaders" subfolder, declaration files in "include".
std::string MentalRayAutoloadFolder(const std::string& root);

// The parameter-block type the host gives a declared parameter (above), none for a type a
// block cannot hold.
std::optional<ParamType2> MentalRayParamType(const mr::DeclaredParam& parameter);
