/*
 * Turns clicks in the menu into chosen() signals and shows the directory in use as the ticked
 * entry. A click only announces a wish: m_current changes when the receiver calls setCurrent(),
 * after success or failure. Until then m_current still names the old directory, which lets a
 * cancelled or invalid address restore the tick.
 */
#include "DirectoryMenu.h"

#include "Dialogs.h"
#include "Localisation.h"

#include <QActionGroup>
#include <QMenu>

DirectoryMenu::DirectoryMenu(QMenu *menu, QObject *parent)
    : QObject(parent), m_group(new QActionGroup(this))
{
    const auto add = [&](const QString &text) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        // The group is exclusive by default, so ticking one entry clears the others.
        m_group->addAction(action);
        return action;
    };
    m_radioBrowser = add(L("Radio Browser"));
    m_icecast = add(L("Icecast Directory"));
    m_sample = add(L("Sample Directory"));
    m_classic = add(L("Classic Directory at an Address..."));
    // triggered() comes from the user's click and not from setChecked(), so setCurrent() can move
    // the tick without sending chosen() again.
    connect(m_radioBrowser, &QAction::triggered, this,
            [this] { Q_EMIT chosen({DirectoryChoice::Kind::RadioBrowser, {}}); });
    connect(m_icecast, &QAction::triggered, this,
            [this] { Q_EMIT chosen({DirectoryChoice::Kind::Icecast, {}}); });
    connect(m_sample, &QAction::triggered, this,
            [this] { Q_EMIT chosen({DirectoryChoice::Kind::Sample, {}}); });
    connect(m_classic, &QAction::triggered, this, &DirectoryMenu::chooseClassic);
}

void DirectoryMenu::setCurrent(const DirectoryChoice &choice)
{
    m_current = choice;
    switch (choice.kind) {
    case DirectoryChoice::Kind::RadioBrowser: m_radioBrowser->setChecked(true); break;
    case DirectoryChoice::Kind::Icecast: m_icecast->setChecked(true); break;
    case DirectoryChoice::Kind::Sample: m_sample->setChecked(true); break;
    case DirectoryChoice::Kind::Classic: m_classic->setChecked(true); break;
    }
}

void DirectoryMenu::chooseClassic()
{
    const QString previous = m_current.kind == DirectoryChoice::Kind::Classic ? m_current.address
                                                                              : QStringLiteral("https://");
    const std::optional<QString> typed = Dialogs::current().runTextInputPanel(
        L("Classic Directory"), L("Address of a directory serving the classic pages:"), previous);
    // Cancelling leaves typed empty and ends quietly below. Text that parses as another kind of
    // directory is refused just like text that does not parse, since this entry stands for classic
    // addresses alone.
    const std::optional<DirectoryChoice> choice = typed ? DirectoryChoice::parse(*typed) : std::nullopt;
    if (!choice || choice->kind != DirectoryChoice::Kind::Classic) {
        if (typed)
            Dialogs::current().runAlertPanel(L("This is not a directory's address."),
                                             L("Give an http or https address, such as https://radio.example.org."));
        setCurrent(m_current); // the tick goes back where it was
        return;
    }
    Q_EMIT chosen(*choice);
}
