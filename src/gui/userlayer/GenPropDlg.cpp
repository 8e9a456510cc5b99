/*
 * Fills the layer property dialog for a user layer, with its text count in the kind row.
 */
#include "gui/userlayer/GenPropDlg.h"

#include "userlayer/Gen.h"

CGenPropDlg::CGenPropDlg(const Gen* layer, QWidget* parent)
    : CLayerPropDlg(IDD, layer, "ユーザレイヤのプロパティ", "注記", parent), m_pGen(layer) {}

std::string CGenPropDlg::KindRowText() const { return std::to_string(m_pGen ? m_pGen->GetTextCount() : 0); }
