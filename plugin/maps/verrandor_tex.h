#pragma once
// The colour-variation map: every scattered instance gets its own blend of up to eight
// colours, drawn from its seed, optionally combined with the colour its scatter object gave
// it. A renderer that answers the instance query gets the blend from the map itself; under
// V-Ray the connector's EvalColorExp finds the instance of the hit; without either the map
// is red. Under mental ray it is translated to the shader "VerrandorTexture".
#include "host/iparamm2.h"
#include "maps/shader_translated_map.h"
#include "proxy/color_exp_params.h"

namespace verrandor {

constexpr int kColorExpColors = 8;

// The shade-context command that asks for the instance's colour (arg1: Point3*) and seed
// (arg2: int32_t*); a context that answers returns non-zero.
constexpr int INSTANCE_COLOR_QUERY = static_cast<int>(0x983672dcu);

class VerrandorTex;

// The rollout's own dialog procedure: it knows the rollout's window and paints the preview.
class VerrandorTexDlgProc : public ParamMap2UserDlgProc {
 public:
  explicit VerrandorTexDlgProc(VerrandorTex* owner) : owner(owner) {}
  INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void DeleteThis() override {}  // part of its map

  VerrandorTex* owner;
  HWND rolloutWnd = nullptr;  // while the rollout is open
};

class VerrandorTex : public ShaderTranslatedMap {
 public:
  // Finds the connector's EvalColorExp, builds the block and sets a new map's colours.
  VerrandorTex();
  ~VerrandorTex() override;

  Class_ID ClassID() override;
  void GetClassName(MSTR& name) override { name = _M("VerrandorTexture"); }

  // Render threads: these read only params and evalColorExp.
  AColor EvalColor(ShadeContext& sc) override;
  float EvalMono(ShadeContext& sc) override;

  // Reads the parameters at t into params, then repaints an open rollout's preview.
  void Update(TimeValue t, Interval& valid) override;
  ParamDlg* CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) override;
  ReferenceTarget* Clone(RemapDir& remap) override;

  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? pblock : nullptr; }
  void SetReference(int i, RefTargetHandle target) override;
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int i) override { return i == 0 ? pblock : nullptr; }
  MSTR SubAnimName(int i) override { return i == 0 ? MSTR(_M("Pr")) : MSTR(); }

  // The preview grid of blends for the Seed alone, with the parameters at time 0, into the
  // rollout's client area.
  void DrawColorResult(HDC dc);

  EvalColorExpProc evalColorExp = nullptr;
  VerrandorTexDlgProc dlgProc{this};
  ColorExpParams params{};  // as the last Update read them

 protected:
  // Translated to "VerrandorTexture", whose parameters hold params, all at time 0.
  const MCHAR* ShaderName() override { return _M("VerrandorTexture"); }
  void WriteShaderParameters(IParamBlock2& shaderBlock, TimeValue t) override;
};

// The map's parameters at t, narrowing valid.
ColorExpParams ReadColorExpParams(IParamBlock2& block, TimeValue t, Interval& valid);

// The colour of a preview cell: display gamma applied when the host's is on, each channel's
// integer part of 255 times it, low 8 bits.
COLORREF PreviewCellColor(Color c);

}  // namespace verrandor
