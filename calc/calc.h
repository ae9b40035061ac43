// The calculator's one window.
#pragma once

#include "forms/field.h"
#include "forms/form.h"
#include "forms/group_box.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"

// The main window: a member for each control, made from the layout table
// (calc/layout.h), and the handlers of its events. Every handler takes the
// control that raised the event and ignores it.
class TForm1 : public forms::Form {
 public:
  // Builds the layout before calling FormCreate, so that handler already finds the control members
  // filled.
  TForm1();

  // This member and those below stay null until calc::BuildLayout assigns them through the
  // pointers to members in its table. The parent container owns each control, so the window must
  // not delete through them.
  forms::GroupBox* GroupBox1 = nullptr;
  forms::GroupBox* GroupBox2 = nullptr;
  forms::Field* Edit1 = nullptr;
  forms::Label* Label1 = nullptr;
  forms::Label* Label2 = nullptr;
  forms::Label* Label3 = nullptr;
  forms::Field* Edit2 = nullptr;
  forms::Label* Label4 = nullptr;
  forms::Label* Label5 = nullptr;
  // The wavelength presets sit directly in GroupBox2, while the four presets for Edit12 sit in
  // Panel1.
  forms::RadioButton* RadioButton1 = nullptr;
  forms::RadioButton* RadioButton2 = nullptr;
  forms::Label* Label6 = nullptr;
  forms::Label* Label7 = nullptr;
  forms::Label* Label8 = nullptr;
  forms::Label* Label9 = nullptr;
  forms::Label* Label10 = nullptr;
  forms::Panel* Panel1 = nullptr;
  forms::RadioButton* RadioButton3 = nullptr;
  forms::RadioButton* RadioButton4 = nullptr;
  forms::RadioButton* RadioButton5 = nullptr;
  forms::RadioButton* RadioButton6 = nullptr;
  forms::Label* Label11 = nullptr;
  forms::Field* Edit3 = nullptr;
  forms::Label* Label12 = nullptr;
  forms::Label* Label13 = nullptr;
  forms::Label* Label14 = nullptr;
  forms::Field* Edit4 = nullptr;
  forms::Field* Edit5 = nullptr;
  forms::Field* Edit6 = nullptr;
  forms::Field* Edit7 = nullptr;
  // Starts as "0,25", the same text that RadioButton2, checked at the start, writes on a click. A
  // change to one needs the same change to the other.
  forms::Field* Edit8 = nullptr;
  forms::Label* Label18 = nullptr;
  forms::Label* Label19 = nullptr;
  forms::Label* Label20 = nullptr;
  forms::Label* Label21 = nullptr;
  forms::Label* Label22 = nullptr;
  forms::Field* Edit9 = nullptr;
  forms::Field* Edit10 = nullptr;
  forms::Field* Edit11 = nullptr;
  forms::Field* Edit12 = nullptr;
  forms::Label* Label23 = nullptr;
  forms::Label* Label24 = nullptr;
  forms::Label* Label25 = nullptr;
  forms::Label* Label26 = nullptr;
  forms::Label* Label27 = nullptr;
  forms::Field* Edit13 = nullptr;
  forms::Label* Label28 = nullptr;
  forms::Field* Edit14 = nullptr;
  forms::Label* Label29 = nullptr;
  forms::Label* Label30 = nullptr;
  forms::Label* Label31 = nullptr;
  forms::Label* Label32 = nullptr;
  forms::Label* Label33 = nullptr;
  forms::Label* Label34 = nullptr;
  forms::Label* Label35 = nullptr;
  forms::Label* Label36 = nullptr;
  forms::Label* Label37 = nullptr;
  forms::Label* Label38 = nullptr;
  forms::Label* Label39 = nullptr;
  forms::Label* Label40 = nullptr;
  // The result labels are not numbered in screen order: this one belongs to the fifth row, with
  // Edit13 and Edit14, and Label40 to the sixth, with Edit7 and Edit12.
  forms::Label* Label41 = nullptr;
  forms::PushButton* Button1 = nullptr;
  forms::GroupBox* GroupBox3 = nullptr;
  forms::Label* Label15 = nullptr;
  forms::Field* Edit16 = nullptr;
  forms::Label* Label16 = nullptr;
  forms::Label* Label17 = nullptr;

  // Called directly by the constructor with the window itself as the argument, not through a
  // binding in the table.
  void FormCreate(forms::Object* Sender);
  // Overwrites whatever was typed in Edit8; the results on screen stay as they are until the next
  // Button1Click.
  void RadioButton1Click(forms::Object* Sender);
  void RadioButton2Click(forms::Object* Sender);
  void RadioButton3Click(forms::Object* Sender);
  void RadioButton4Click(forms::Object* Sender);
  void RadioButton5Click(forms::Object* Sender);
  void RadioButton6Click(forms::Object* Sender);
  // Reads all input fields afresh on each press, so edits and presets made since the last run take
  // effect here.
  void Button1Click(forms::Object* Sender);
};
