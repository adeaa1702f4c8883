// Saving and loading parameter blocks.
//
// A block writes one header chunk and one chunk per parameter. A parameter chunk starts with
// its id, type and entry count and then holds one chunk per entry: the constant, the keys
// (time and value each), or the reference index of the entry (the references themselves are
// saved by the host with the block's references). Loading matches parameters by id, so a
// block saved by another version keeps the defaults of parameters it did not save and skips
// those it no longer has. A number that is not finite is refused as damage, and so is one
// outside the parameter's declared range (TakesSceneValue, the rule the host program's scene
// reader applies too).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/iparamb2.h"

namespace {

enum : USHORT {
  kHeaderChunk = 0x0100,
  kParamChunk = 0x0110,
  kParamInfoChunk = 0x0111,
  kConstantChunk = 0x0120,
  kKeysChunk = 0x0121,
  kReferenceChunk = 0x0122,
};

template <class T>
void Put(ISave* isave, T value) {
  ULONG written;
  isave->Write(&value, sizeof value, &written);
}

template <class T>
T Get(ILoad* iload) {
  T value{};
  ULONG read;
  iload->Read(&value, sizeof value, &read);
  return value;
}

// Whether every number of a loaded value is finite: no control, scene description or
// computation gives a parameter a NaN or an infinity, so one read is damage.
bool IsFiniteValue(const std::array<double, 3>& value, int components) {
  for (int i = 0; i < components; ++i)
    if (!std::isfinite(value[static_cast<size_t>(i)])) return false;
  return true;
}

}  // namespace

IOResult IParamBlock2::Save(ISave* isave) {
  // A value takes 4 bytes per float or int: floats are stored as floats, ints as ints.
  auto putValue = [isave](Kind kind, const Value& v) {
    if (kind == Kind::Int) {
      Put<int32_t>(isave, static_cast<int32_t>(v[0]));
      return;
    }
    for (int i = 0; i < (kind == Kind::Vector ? 3 : 1); ++i) Put<float>(isave, static_cast<float>(v[i]));
  };

  isave->BeginChunk(kHeaderChunk);
  Put<int32_t>(isave, ID());
  Put<int32_t>(isave, GetVersion());
  isave->EndChunk();
  for (const Param& param : params) {
    if (param.ownerRef >= 0) continue;  // saved with the owner's references
    isave->BeginChunk(kParamChunk);
    isave->BeginChunk(kParamInfoChunk);
    Put<int32_t>(isave, param.def->id);
    Put<int32_t>(isave, param.def->type);
    Put<int32_t>(isave, static_cast<int32_t>(param.entries.size()));
    isave->EndChunk();
    for (size_t tab = 0; tab < param.entries.size(); ++tab) {
      const Entry& entry = param.entries[tab];
      if (IsReference(param.kind)) {
        isave->BeginChunk(kReferenceChunk);
        Put<int32_t>(isave, param.firstRef + static_cast<int32_t>(tab));
      } else if (param.kind == Kind::String) {
        isave->BeginChunk(kConstantChunk);
        // Strings are saved in UTF-8 whatever the build's host strings, so every build reads them.
        const std::string text = Utf8String(entry.text);
        ULONG written;
        isave->Write(text.data(), static_cast<ULONG>(text.size()), &written);
      } else if (entry.keys.empty()) {
        isave->BeginChunk(kConstantChunk);
        putValue(param.kind, entry.constant);
      } else {
        isave->BeginChunk(kKeysChunk);
        for (const Key& key : entry.keys) {
          Put<int32_t>(isave, key.time);
          putValue(param.kind, key.value);
        }
      }
      isave->EndChunk();
    }
    isave->EndChunk();
  }
  return IO_OK;
}

IOResult IParamBlock2::Load(ILoad* iload) {
  const auto valueBytes = [](Kind kind) -> ULONG { return kind == Kind::Vector ? 12 : 4; };
  const auto getValue = [iload](Kind kind) {
    Value v{};
    if (kind == Kind::Int)
      v[0] = Get<int32_t>(iload);
    else
      for (int i = 0; i < (kind == Kind::Vector ? 3 : 1); ++i) v[i] = Get<float>(iload);
    return v;
  };
  const auto fail = [iload](const std::string& what, ParamID id) {
    iload->SetError("parameter block: parameter " + std::to_string(id) + ": " + what);
  };
  // False, with the error set, for a number the parameter cannot hold.
  const auto acceptable = [&](const Param& param, const Value& v) {
    const std::string which = "parameter block: parameter " + std::to_string(param.def->id) +
                              (param.def->internalName ? " (" + Utf8String(param.def->internalName) + ")" : std::string());
    if (param.kind == Kind::Vector || param.kind == Kind::Float) {
      if (!IsFiniteValue(v, param.kind == Kind::Vector ? 3 : 1)) {
        iload->SetError(which + ": a value that is not a finite number");
        return false;
      }
    }
    if ((param.kind == Kind::Int || param.kind == Kind::Float) && !TakesSceneValue(*param.def, v[0])) {
      char number[32];  // every digit of the value, which the bounds' shorter form may round
      std::snprintf(number, sizeof number, param.kind == Kind::Int ? "%.0f" : "%.9g", v[0]);
      iload->SetError(which + ": the value " + number + " is not " + SceneValueText(*param.def));
      return false;
    }
    return true;
  };

  // One entry chunk into one entry of the parameter.
  const auto loadEntry = [&](Param& param, int tab) {
    Entry& entry = param.entries[tab];
    const ULONG length = iload->CurChunkLength();
    const ParamID id = param.def->id;
    switch (iload->CurChunkID()) {
      case kConstantChunk:
        if (param.kind == Kind::String) {
          std::string text(length, '\0');
          ULONG read;
          iload->Read(text.data(), length, &read);
          entry.text = HostString(text);
        } else if (param.kind <= Kind::Vector) {
          if (length != valueBytes(param.kind)) return fail("value of " + std::to_string(length) + " bytes", id);
          const Value value = getValue(param.kind);
          if (!acceptable(param, value)) return;
          entry.constant = value;
          entry.keys.clear();
        }
        break;
      case kKeysChunk: {
        const ULONG keyBytes = 4 + valueBytes(param.kind);
        if (param.kind > Kind::Vector || length == 0 || length % keyBytes != 0)
          return fail("keys of " + std::to_string(length) + " bytes", id);
        std::vector<Key> keys(length / keyBytes);
        for (Key& key : keys) {
          key.time = Get<int32_t>(iload);
          key.value = getValue(param.kind);
          if (!acceptable(param, key.value)) return;
        }
        // Keys are kept in time order, one per time.
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        keys.erase(std::unique(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time == b.time; }),
                   keys.end());
        entry.keys = std::move(keys);
        break;
      }
      case kReferenceChunk:
        if (!IsReference(param.kind)) break;
        if (length != 4) return fail("reference index of " + std::to_string(length) + " bytes", id);
        loadedRefs[Get<int32_t>(iload)] = param.firstRef + tab;
        break;
      default:
        break;
    }
  };

  loaded = true;
  loadedRefs.clear();
  while (iload->OpenChunk() == IO_OK) {
    if (iload->CurChunkID() == kParamChunk) {
      if (iload->OpenChunk() != IO_OK || iload->CurChunkID() != kParamInfoChunk ||
          iload->CurChunkLength() != 12) {
        iload->SetError("parameter block: parameter chunk without its description");
        break;
      }
      const auto id = static_cast<ParamID>(Get<int32_t>(iload));
      const auto type = static_cast<ParamType2>(Get<int32_t>(iload));
      Get<int32_t>(iload);  // the saved entry count: the entry chunks count themselves
      iload->CloseChunk();
      const int index = desc->IDtoIndex(id);
      // A parameter this block no longer has, or whose type changed, keeps its default.
      Param* param = index >= 0 && BaseType(params[index].def->type) == BaseType(type) && params[index].ownerRef < 0
                         ? &params[index]
                         : nullptr;
      // A table of variable size takes the size saved, growing one entry chunk at a time.
      const bool resizes = param && (param->def->flags & P_VARIABLE_SIZE) && !IsReference(param->kind);
      int tab = 0;
      for (; iload->OpenChunk() == IO_OK; ++tab) {
        if (resizes && tab == static_cast<int>(param->entries.size())) param->entries.push_back(DefaultEntry(*param));
        if (param && tab < static_cast<int>(param->entries.size())) loadEntry(*param, tab);
        iload->CloseChunk();
      }
      if (resizes) param->entries.resize(static_cast<size_t>(tab), DefaultEntry(*param));
    }
    iload->CloseChunk();
  }
  return iload->Failed() ? IO_ERROR : IO_OK;
}

int IParamBlock2::RemapRefOnLoad(int saved) {
  if (!loaded) return saved;
  auto found = loadedRefs.find(saved);
  return found == loadedRefs.end() ? -1 : found->second;
}
