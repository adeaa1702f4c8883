#pragma once
// The material editor's dialogs of materials and maps: a material or map makes one when the
// editor shows it (MtlBase::CreateParamDlg) and the editor deletes it when it shows another.
//
// Decision of this host: it has no material editor window of its own; the rollouts of a
// dialog are the parameter maps of the object's blocks (see iparamm2.h), and IMtlParams,
// the editor as materials and maps see it, offers nothing.
class IMtlParams {
 public:
  virtual ~IMtlParams() = default;
};

class ParamDlg {
 public:
  virtual ~ParamDlg() = default;
  // The editor is done with the dialog: its rollouts close.
  virtual void DeleteThis() = 0;
};

// The dialog ClassDesc2::CreateParamDlgs makes from a class's blocks.
class IAutoMParamDlg : public ParamDlg {};
