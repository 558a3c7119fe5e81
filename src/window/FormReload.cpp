#include "window/VantreoForm.h"

#include "engine/RangeChoice.h"
#include "engine/ReloadReport.h"
#include "window/ExportActions.h"
#include "window/PaintBox.h"
#include "ui_VantreoForm.h"

#include <QApplication>

// The road of a reload in the window: every request and every report of the
// reload thread passes the window's one reload state.

namespace vantreo {

namespace {
QString ToQt(const std::string& Text) {
    return QString::fromStdString(Text);
}
} // namespace

// A reload asked for while one runs is run once when it ends, so that the
// last choice of the signal range always governs what is shown.
void TFormMain::RequestReload(bool Cancel) {
    switch (FState) {
    case TReloadState::rsIdle:
        QApplication::setOverrideCursor(Qt::BusyCursor);
        FExports->SetEnabled(false);
        StartReload();
        return;
    case TReloadState::rsReloading:
    case TReloadState::rsReloadQueued:
        FState = TReloadState::rsReloadQueued;
        if (Cancel)
            FRunner.RequestStop();
        return;
    case TReloadState::rsClosing:
        return;
    }
}

void TFormMain::StartReload() {
    FState = TReloadState::rsReloading;
    ++FReloadsRun;
    TReloadSettings Settings;
    Settings.RootFolder = FRootFolder;
    Settings.OutputFolder = FRootFolder;
    Settings.LowNoiseOnly = LowNoiseOnly;
    Settings.Cache = FCache ? &*FCache : nullptr;
    // The watch starts from the tree the first reload finds. Later reloads
    // leave it alone: a look at the tree costs about what a reload through
    // the cache costs, and passes that a reload of the user's has read
    // already give at most one more reload, through the cache.
    if (!FWatch && Ui->CheckBoxWatch->isChecked())
        FWatch.emplace(FRootFolder, WatchTimings);
    // A root the user may only read is shown all the same; one line in the
    // status bar says what could not be written.
    Settings.WriteFailuresAllowed = true;
    // The files in the folder always describe every pass: a reload of a
    // range shows it without writing them.
    Settings.Range = Range();
    FReadRange = Range();
    FIdleStatus.clear();
    FShown.Notice.clear();
    FLastReloadWhole = false;
    FRunner.StartReload(Settings);
}

void TFormMain::ReloadEnded(TReloadEnd& End) {
    if (FState == TReloadState::rsClosing) {
        emit ReloadFinished();
        return;
    }
    const bool Redraw = End.Redraw;
    QString Message;
    if (Redraw)
        TakeRedraw(End);
    else
        Message = TakeReload(End);
    // A request made during a failed reload still runs after it: the choice
    // the window shows must be the one its antennas were read with. Only the
    // last reload's news is still true.
    if (FState == TReloadState::rsReloadQueued) {
        StartReload();
        return;
    }
    FState = TReloadState::rsIdle;
    Ui->StatusBar1->showMessage(FIdleStatus);
    FPages->UpdateCharts();
    FExports->SetEnabled(true);
    QApplication::restoreOverrideCursor();
    if (Redraw) {
        emit MapsRedrawn();
        return;
    }
    FPages->ForgetReturn();
    OfferAntennasToCompare();
    if (!Message.isEmpty())
        ShowError(Message);
    emit ReloadFinished();
}

QString TFormMain::TakeReload(const TReloadEnd& End) {
    FTotals = End.Totals;
    QString Message;
    if (End.Failure.empty()) {
        FLastReloadSeconds = End.Seconds;
        ReportReload(FLastReloadSeconds);
        FLastReloadWhole = !End.Stopped;
    } else {
        Ui->StatusBar1->clearMessage();
        Message = ToQt(ReloadFailureText(End.Failure));
    }
    // The walk went on past folders it could not list; the user hears of
    // them once, after the reload, with any failure that ended it.
    if (!End.Unreadable.empty())
        Message +=
            (Message.isEmpty() ? "" : "\n\n") + ToQt(UnreadableFoldersText(End.Unreadable));
    return Message;
}

void TFormMain::TakeRedraw(const TReloadEnd& End) {
    FTotals.FilesNotWritten = End.Totals.FilesNotWritten;
    FTotals.FirstWriteFailure = End.Totals.FirstWriteFailure;
    if (End.Images.size() == FShown.Images.size())
        FShown.Images = End.Images;
    ReportReload(FLastReloadSeconds);
    for (int N = 0; TPaintBox* View = PolarView(N); ++N)
        View->update();
}

void TFormMain::ReportReload(double Seconds) {
    const TReloadTotals& Totals = FTotals;
    std::string Text = ReloadSummaryText(Totals, Seconds);
    if (Totals.FilesNotWritten > 0)
        Text += ". " + WriteFailureText(Totals, FRootFolder);
    if (!Range().Open())
        Text += ". " + RangeStatusText(Range());
    FIdleStatus = ToQt(Text);
    // The longer word on a range, for a status bar too narrow for it.
    Ui->StatusBar1->setToolTip(ToQt(RangeFilesNote(Range())));
    if (Antennas().Count() == 0)
        FShown.Notice =
            Range().Open() ? EmptyTreeText(FRootFolder, Totals.PassFiles) : EmptyRangeText(Range());
}

void TFormMain::ReloadStarted() {
    FPages->RemoveAntennas();
    FShown.Antennas = std::make_shared<TAntennaList>();
    FShown.Images.clear();
    FPages->UpdateCharts();
}

void TFormMain::SetStatusText(const std::string& Text) {
    // Between read-outs the status bar shows the last reload's summary.
    Ui->StatusBar1->showMessage(Text.empty() ? FIdleStatus : ToQt(Text));
}

void TFormMain::PassRead(const TReloadProgress& Progress) {
    Ui->StatusBar1->showMessage(ToQt(ProgressText(Progress)));
}

void TFormMain::AntennaKept(TKeptAntenna& Kept) {
    if (FState == TReloadState::rsClosing)
        return;
    const std::string Name = Kept.Antenna->Name;
    FShown.Antennas->Add(std::move(Kept.Antenna));
    FShown.Images.push_back(std::move(Kept.Images));
    FPages->AddAntenna(Kept.Number, Name);
    FPages->UpdateCharts();
}

void TFormMain::RedrawMaps() {
    TReloadSettings Settings;
    Settings.OutputFolder = FRootFolder;
    Settings.LowNoiseOnly = LowNoiseOnly;
    Settings.WriteFailuresAllowed = true;
    // Antennas read for a range draw anew on screen only.
    Settings.Range = FReadRange;
    FState = TReloadState::rsReloading;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    FExports->SetEnabled(false);
    FRunner.StartRedraw(Settings, FShown.Antennas);
}

} // namespace vantreo
