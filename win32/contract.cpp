// This front end's components meet what the form needs of them
// (components/contract.hpp): a drift fails to compile here.
#include "contract.hpp"

#include "notify_event.hpp"
#include "tbutton.hpp"
#include "tcoollistbox.hpp"
#include "tedit.hpp"
#include "tfinddialog.hpp"
#include "tform.hpp"
#include "tgauge.hpp"
#include "topendialog.hpp"

namespace widgets {

static_assert(components::FormLike<TForm, TObject>);
static_assert(components::ButtonLike<TButton, TObject>);
static_assert(components::FindDialogLike<TFindDialog, TObject>);
static_assert(components::LineEditLike<TEdit>);
static_assert(components::OpenDialogLike<TOpenDialog>);
static_assert(components::ListBoxLike<TCoolListBox>);
static_assert(components::GaugeLike<TGauge>);

}  // namespace widgets
