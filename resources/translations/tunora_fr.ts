<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DonationWindow</name>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>10 €</source>
        <translation>10 €</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>15 €</source>
        <translation>15 €</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>20 €</source>
        <translation>20 €</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>42 €</source>
        <translation>42 €</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>5 €</source>
        <translation>5 €</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Amount:</source>
        <translation>Montant :</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Don't show this window again</source>
        <translation>Ne plus afficher cette fenêtre</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Donate</source>
        <translation>Faire un don</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Not now</source>
        <translation>Pas maintenant</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Other amount</source>
        <translation>Autre montant</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Support Tunora</source>
        <translation>Soutenir Tunora</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Tunora Home Page</source>
        <translation>Page d'accueil de Tunora</translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Tunora is free. If you enjoy listening with it, please consider a small donation to help its development.</source>
        <translation>Tunora est gratuit. S'il vous plaît, pensez à un petit don pour aider à son développement.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Directory</source>
        <translation>&amp;Annuaire</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Export My Stations…</source>
        <translation>&amp;Exporter Mes stations…</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Import Stations…</source>
        <translation>&amp;Importer des stations…</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;New Recording...</source>
        <translation>&amp;Nouvel enregistrement...</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Play</source>
        <translation>&amp;Lecture</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Recordings</source>
        <translation>&amp;Enregistrements</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Remove from My Stations</source>
        <translation>&amp;Retirer de Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Rip</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Window</source>
        <translation>F&amp;enêtre</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Add Playing Station to My Stations</source>
        <translation>Ajouter la station écoutée à Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Add to &amp;My Stations</source>
        <translation>Ajouter à &amp;Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>All qualities</source>
        <translation>Toutes qualités</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Clear &amp;History</source>
        <translation>Effacer l’&amp;historique</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Directory</source>
        <translation>Annuaire</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Filter stations</source>
        <translation>Filtrer les stations</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>High (128 kbit/s and above)</source>
        <translation>Haute (128 kbit/s et plus)</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Loading the directory...</source>
        <translation>Chargement de l'annuaire...</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Low (63 kbit/s and below)</source>
        <translation>Basse (63 kbit/s et moins)</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Medium (64 to 127 kbit/s)</source>
        <translation>Moyenne (64 à 127 kbit/s)</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>My stations</source>
        <translation>Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Open &amp;Address…</source>
        <translation>Ouvrir une &amp;adresse…</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Play</source>
        <translation>Écouter</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Quick genres</source>
        <translation>Genres rapides</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Re&amp;name…</source>
        <translation>Re&amp;nommer…</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Rip</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Search the directory</source>
        <translation>Rechercher dans l'annuaire</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Songs playing now</source>
        <translation>Chansons diffusées</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Station names</source>
        <translation>Noms des stations</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Stream quality</source>
        <translation>Qualité du flux</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Tunora</source>
        <translation>Tunora</translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>What the search looks for</source>
        <translation>Ce que cherche la recherche</translation>
    </message>
</context>
<context>
    <name>NewRecordingPanel</name>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>New Recording</source>
        <translation>Nouvel enregistrement</translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>Stream address:</source>
        <translation>Adresse du flux :</translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>http://host:port/</source>
        <translation>http://hôte:port/</translation>
    </message>
</context>
<context>
    <name>RecorderWindow</name>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>New Recording...</source>
        <translation>Nouvel enregistrement...</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>Remove the recordings that have ended</source>
        <translation>Retirer les enregistrements terminés</translation>
    </message>
</context>
<context>
    <name>Tunora</name>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="211"/>
        <source>%@
Tunora goes on browsing %@.</source>
        <translation>%@
Tunora continue de parcourir %@.</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="24"/>
        <source>%@ MB</source>
        <translation>%@ Mo</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="210"/>
        <source>%@ cannot be reached.</source>
        <translation>%@ est injoignable.</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="95"/>
        <source>%@: %@ from %@ to %@, for %@ each</source>
        <translation>%@ : %@ du %@ au %@, %@ chaque fois</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="94"/>
        <source>%@: %@, for %@</source>
        <translation>%@ : %@, pendant %@</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="24"/>
        <source>%d MB</source>
        <translation>%d Mo</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="30"/>
        <source>%d h</source>
        <translation>%d h</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="25"/>
        <source>%d kB</source>
        <translation>%d ko</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="32"/>
        <source>%d min</source>
        <translation>%d min</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="34"/>
        <source>%d s</source>
        <translation>%d s</translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/recording/RecordingSummary.cpp" line="7"/>
        <source>%n downloads</source>
        <translation>
            <numerusform>%n téléchargement</numerusform>
            <numerusform>%n téléchargements</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/recording/RecordingSummary.cpp" line="9"/>
        <source>%n failed</source>
        <translation>
            <numerusform>%n en échec</numerusform>
            <numerusform>%n en échec</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/ApplicationShell.cpp" line="124"/>
        <source>%n hidden by the quality filter</source>
        <translation>
            <numerusform>%n masquée par le filtre de qualité</numerusform>
            <numerusform>%n masquées par le filtre de qualité</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/ListeningControls.cpp" line="56"/>
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/ApplicationShell.cpp" line="121"/>
        <source>%n stations</source>
        <translation>
            <numerusform>%n station</numerusform>
            <numerusform>%n stations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="234"/>
        <source>%n stations imported</source>
        <translation>
            <numerusform>%n station importée</numerusform>
            <numerusform>%n stations importées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="254"/>
        <source>%n stations of the sample directory left out: their addresses last only while Tunora runs.</source>
        <translation>
            <numerusform>%n station de l'annuaire d'exemple laissée de côté : son adresse ne vaut que tant que Tunora tourne.</numerusform>
            <numerusform>%n stations de l'annuaire d'exemple laissées de côté : leurs adresses ne valent que tant que Tunora tourne.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="104"/>
        <source>%n stations play “%@” now.</source>
        <translation>
            <numerusform>%n station diffuse « %@ » en ce moment.</numerusform>
            <numerusform>%n stations diffusent « %@ » en ce moment.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/library/ScheduleText.cpp" line="95"/>
        <source>%n times</source>
        <translation>
            <numerusform>%n fois</numerusform>
            <numerusform>%n fois</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="40"/>
        <source>A new version of Tunora is available</source>
        <translation>Une nouvelle version de Tunora est disponible</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="22"/>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="170"/>
        <source>Added to My stations</source>
        <translation>Ajoutée à Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="47"/>
        <source>Address of a directory serving the classic pages:</source>
        <translation>Adresse d'un annuaire qui sert les pages classiques :</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="51"/>
        <source>Address of a stream or a playlist</source>
        <translation>Adresse d’un flux ou d’une liste de lecture</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="262"/>
        <source>Address of a stream or a playlist:</source>
        <translation>Adresse d’un flux ou d’une liste de lecture :</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="217"/>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="31"/>
        <source>Also record</source>
        <translation>Enregistrer aussi</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="38"/>
        <source>Also record: the station is recorded until the song changes, in the folder last chosen for recordings.</source>
        <translation>Enregistrer aussi : la station est enregistrée jusqu’au changement de chanson, dans le dernier dossier choisi pour les enregistrements.</translation>
    </message>
    <message>
        <location filename="../../src/station/PlaybackSession.cpp" line="189"/>
        <source>Analysing stream...</source>
        <translation>Analyse du flux...</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="252"/>
        <source>Are you sure you want to quit ?</source>
        <translation>Voulez-vous vraiment quitter ?</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="41"/>
        <source>Artist or title, such as Miles Davis</source>
        <translation>Artiste ou titre, par exemple Miles Davis</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="71"/>
        <source>Ask each station on screen for its song, where the directory names none.</source>
        <translation>Demander sa chanson à chaque station affichée, quand l’annuaire n’en donne pas.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="63"/>
        <source>Audio output:</source>
        <translation>Sortie audio :</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="54"/>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="47"/>
        <source>Be told when a station plays a song you look for.</source>
        <translation>Être averti quand une station diffuse une chanson que vous cherchez.</translation>
    </message>
    <message>
        <location filename="../../src/app/HistoryTableModel.cpp" line="71"/>
        <source>Bit rate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="253"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="135"/>
        <source>Choose a Folder for Recordings</source>
        <translation>Choisissez un dossier pour les enregistrements</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="93"/>
        <source>Choose a genre, or search the directory.</source>
        <translation>Choisissez un genre, ou cherchez dans l’annuaire.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="96"/>
        <source>Choose the folder for recordings</source>
        <translation>Choisir le dossier des enregistrements</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="182"/>
        <source>Choose the folder to record into.</source>
        <translation>Choisissez le dossier où enregistrer.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="35"/>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="95"/>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="47"/>
        <source>Classic Directory</source>
        <translation>Annuaire classique</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="77"/>
        <source>Classic Directory at an Address</source>
        <translation>Annuaire classique à une adresse</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="21"/>
        <source>Classic Directory at an Address...</source>
        <translation>Annuaire classique à une adresse...</translation>
    </message>
    <message>
        <location filename="../../src/directory/radiobrowser/RadioBrowserSource.cpp" line="49"/>
        <source>Clicks</source>
        <translation>Clics</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="33"/>
        <source>Connection error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <location filename="../../src/recording/ScheduleListPanel.cpp" line="40"/>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <location filename="../../src/recording/ScheduleListPanel.cpp" line="41"/>
        <source>Delete the scheduled recording selected</source>
        <translation>Supprimer l’enregistrement programmé sélectionné</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="81"/>
        <source>Directory:</source>
        <translation>Annuaire :</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="40"/>
        <source>Do you want to download it now ?</source>
        <translation>Voulez-vous la télécharger maintenant ?</translation>
    </message>
    <message>
        <location filename="../../src/directory/ShoutParser.cpp" line="201"/>
        <source>Downloading (%d/%d) ...</source>
        <translation>Téléchargement (%d/%d) ...</translation>
    </message>
    <message>
        <location filename="../../src/directory/radiobrowser/RadioBrowserSource.cpp" line="252"/>
        <source>Downloading (page %d) ...</source>
        <translation>Téléchargement (page %d) ...</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="131"/>
        <source>Downloading the Icecast directory…</source>
        <translation>Téléchargement de l’annuaire Icecast…</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="143"/>
        <source>Downloading the Icecast directory… %@</source>
        <translation>Téléchargement de l’annuaire Icecast… %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="222"/>
        <source>Downloading...</source>
        <translation>Téléchargement...</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="68"/>
        <source>Dropped station:</source>
        <translation>Station coupée :</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="333"/>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="43"/>
        <source>Every day</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="240"/>
        <source>Export My Stations</source>
        <translation>Exporter Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="241"/>
        <source>Extended M3U playlist (*.m3u)</source>
        <translation>Liste de lecture M3U étendue (*.m3u)</translation>
    </message>
    <message>
        <location filename="../../src/recording/Recording.cpp" line="37"/>
        <source>Failed.</source>
        <translation>Échec.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="99"/>
        <source>Folder:</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="163"/>
        <source>Found in</source>
        <translation>Trouvée dans</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="272"/>
        <source>Give an http or https address of a stream or a playlist.</source>
        <translation>Donnez une adresse http ou https d’un flux ou d’une liste de lecture.</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="52"/>
        <source>Give an http or https address, such as https://radio.example.org.</source>
        <translation>Donnez une adresse http ou https, comme https://radio.example.org.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="173"/>
        <source>Give the recording a length.</source>
        <translation>Donnez une durée à l’enregistrement.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/SongLookup.cpp" line="32"/>
        <source>HLS stations send no song titles.</source>
        <translation>Les stations HLS n’envoient pas de titres.</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="19"/>
        <source>Icecast Directory</source>
        <translation>Annuaire Icecast</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="56"/>
        <source>Icecast directory</source>
        <translation>Annuaire Icecast</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="216"/>
        <source>Import Stations</source>
        <translation>Importer des stations</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="118"/>
        <source>It looks like you are not connected to the Internet.
Please dial up your ISP and try again.
Tunora will exit safely now.</source>
        <translation>Il semble que vous ne soyez pas connecté à Internet.
Connectez-vous à votre fournisseur d'accès et réessayez.
Tunora va maintenant se fermer proprement.</translation>
    </message>
    <message>
        <location filename="../../src/app/ListeningControls.cpp" line="64"/>
        <source>Keep Playing</source>
        <translation>Continuer à jouer</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="26"/>
        <source>Keep trying</source>
        <translation>Réessayer sans fin</translation>
    </message>
    <message>
        <location filename="../../src/recording/ScheduleTableModel.cpp" line="91"/>
        <source>Length</source>
        <translation>Durée</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="78"/>
        <source>Length:</source>
        <translation>Durée :</translation>
    </message>
    <message>
        <location filename="../../src/app/StationTableModel.cpp" line="147"/>
        <source>Listeners</source>
        <translation>Auditeurs</translation>
    </message>
    <message>
        <location filename="../../src/directory/ClassicDirectorySource.cpp" line="47"/>
        <source>Listeners: %@	 -	Servers: %@</source>
        <translation>Auditeurs : %@	 -	Serveurs : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="203"/>
        <source>Loading…</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="86"/>
        <source>Look for the watched titles on this station every two minutes</source>
        <translation>Chercher les titres surveillés sur cette station toutes les deux minutes</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="71"/>
        <source>Looking for the song...</source>
        <translation>Recherche de la chanson...</translation>
    </message>
    <message>
        <location filename="../../src/directory/radiobrowser/RadioBrowserSource.cpp" line="54"/>
        <source>Most Played</source>
        <translation>Les plus écoutées</translation>
    </message>
    <message>
        <location filename="../../src/directory/radiobrowser/RadioBrowserSource.cpp" line="59"/>
        <source>Most Voted</source>
        <translation>Les mieux notées</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="240"/>
        <source>My stations</source>
        <translation>Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="249"/>
        <source>My stations could not be exported.</source>
        <translation>Mes stations n’ont pas pu être exportées.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="102"/>
        <source>My stations could not be read.</source>
        <translation>Mes stations n’ont pas pu être lues.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="187"/>
        <source>My stations could not be saved to %@.</source>
        <translation>Impossible d’enregistrer Mes stations dans %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="96"/>
        <source>My stations could not be saved.</source>
        <translation>Mes stations n’ont pas pu être enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="208"/>
        <source>Name of the station:</source>
        <translation>Nom de la station :</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="60"/>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <location filename="../../src/recording/ScheduleTableModel.cpp" line="87"/>
        <source>Next start</source>
        <translation>Prochain début</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="41"/>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <location filename="../../src/recording/ScheduleListPanel.cpp" line="73"/>
        <source>No recording is scheduled.</source>
        <translation>Aucun enregistrement n’est programmé.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="201"/>
        <source>No station played yet.</source>
        <translation>Aucune station écoutée pour l’instant.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="86"/>
        <source>No station plays this now.</source>
        <translation>Aucune station ne diffuse cela en ce moment.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="103"/>
        <source>No station plays “%@” now.</source>
        <translation>Aucune station ne diffuse « %@ » en ce moment.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="197"/>
        <source>No stations found</source>
        <translation>Aucune station trouvée</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="200"/>
        <source>No stations kept yet: add one from the directory with Ctrl+D.</source>
        <translation>Aucune station gardée pour l’instant : ajoutez-en une depuis l’annuaire avec Ctrl+D.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="89"/>
        <source>None chosen: once only.</source>
        <translation>Aucun choisi : une seule fois.</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchRunner.cpp" line="100"/>
        <source>Not recorded: %@</source>
        <translation>Non enregistré : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchRunner.cpp" line="88"/>
        <source>Not recorded: no folder has been chosen for recordings yet.</source>
        <translation>Non enregistré : aucun dossier n’a encore été choisi pour les enregistrements.</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchRunner.cpp" line="89"/>
        <source>Not recorded: the station could not be located.</source>
        <translation>Non enregistré : la station est introuvable.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="44"/>
        <source>Notifications:</source>
        <translation>Notifications :</translation>
    </message>
    <message>
        <location filename="../../src/desktop/WatchNotifier.cpp" line="21"/>
        <source>Now on %@</source>
        <translation>En ce moment sur %@</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="36"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="41"/>
        <source>Once</source>
        <translation>Une fois</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="53"/>
        <source>Only http and https addresses are opened.</source>
        <translation>Seules les adresses http et https sont ouvertes.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="28"/>
        <source>Only http and https addresses are read.</source>
        <translation>Seules les adresses http et https sont lues.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="262"/>
        <source>Open Address</source>
        <translation>Ouvrir une adresse</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="189"/>
        <source>Opening %@…</source>
        <translation>Ouverture de %@…</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="54"/>
        <source>Optional</source>
        <translation>Facultatif</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="241"/>
        <source>PLS playlist (*.pls)</source>
        <translation>Liste de lecture PLS (*.pls)</translation>
    </message>
    <message>
        <location filename="../../src/app/ListeningControls.cpp" line="26"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location filename="../../src/station/PlaybackSession.cpp" line="52"/>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <location filename="../../src/desktop/WatchNotifier.cpp" line="24"/>
        <source>Play</source>
        <translation>Écouter</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="264"/>
        <source>Player error.</source>
        <translation>Erreur du lecteur.</translation>
    </message>
    <message>
        <location filename="../../src/station/PlaybackSession.cpp" line="51"/>
        <source>Playing</source>
        <translation>Lecture en cours</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="72"/>
        <source>Playing now: %@</source>
        <translation>Diffusé en ce moment : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="217"/>
        <source>Playlists (*.m3u *.m3u8 *.pls *.xspf *.asx)</source>
        <translation>Listes de lecture (*.m3u *.m3u8 *.pls *.xspf *.asx)</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="30"/>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="335"/>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="317"/>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="18"/>
        <source>Radio Browser</source>
        <translation>Radio Browser</translation>
    </message>
    <message>
        <location filename="../../src/directory/radiobrowser/RadioBrowserFetch.cpp" line="29"/>
        <source>Radio Browser cannot be reached: none of its servers gave a usable answer.</source>
        <translation>Radio Browser est injoignable : aucun de ses serveurs n'a donné de réponse utilisable.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="66"/>
        <source>Reconnect to a station that dropped for as long as it takes; otherwise it is given up after 10 minutes away.</source>
        <translation>Se reconnecter à une station coupée aussi longtemps qu’il le faudra ; sinon, on y renonce après 10 minutes d’absence.</translation>
    </message>
    <message>
        <location filename="../../src/recording/Recording.cpp" line="39"/>
        <source>Reconnecting…</source>
        <translation>Reconnexion…</translation>
    </message>
    <message>
        <location filename="../../src/station/PlaybackSession.cpp" line="53"/>
        <source>Reconnecting… (%@)</source>
        <translation>Reconnexion… (%@)</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="64"/>
        <source>Record &amp;Later…</source>
        <translation>Enregistrer &amp;plus tard…</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="47"/>
        <source>Record Later</source>
        <translation>Enregistrer plus tard</translation>
    </message>
    <message>
        <location filename="../../src/recording/StreamRecorder.cpp" line="246"/>
        <source>Record Later…</source>
        <translation>Enregistrer plus tard…</translation>
    </message>
    <message>
        <location filename="../../src/recording/FfmpegRecording.cpp" line="100"/>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="252"/>
        <source>Recording in progress...</source>
        <translation>Enregistrement en cours...</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchRunner.cpp" line="99"/>
        <source>Recording until the song changes.</source>
        <translation>Enregistrement jusqu’au changement de chanson.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="41"/>
        <source>Recordings folder:</source>
        <translation>Dossier des enregistrements :</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="22"/>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="208"/>
        <source>Rename Station</source>
        <translation>Renommer la station</translation>
    </message>
    <message>
        <location filename="../../src/recording/ScheduleTableModel.cpp" line="93"/>
        <source>Repeat</source>
        <translation>Répétition</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="91"/>
        <source>Repeat on:</source>
        <translation>Répéter le :</translation>
    </message>
    <message>
        <location filename="../../src/app/ListeningControls.cpp" line="134"/>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="20"/>
        <source>Sample Directory</source>
        <translation>Annuaire d'exemple</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="108"/>
        <source>Schedule</source>
        <translation>Programmer</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="86"/>
        <source>Scheduled for %@, resumed at %@, until %@</source>
        <translation>Prévu à %@, repris à %@, jusqu’à %@</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="80"/>
        <source>Scheduled for %@, started %@ late, until %@</source>
        <translation>Prévu à %@, commencé avec %@ de retard, jusqu’à %@</translation>
    </message>
    <message>
        <location filename="../../src/recording/ScheduleListPanel.cpp" line="73"/>
        <source>Scheduled recordings</source>
        <translation>Enregistrements programmés</translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/recording/RecordingScheduler.cpp" line="231"/>
        <source>Scheduled recordings were missed.</source>
        <translation>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleText.cpp" line="77"/>
        <source>Scheduled, until %@</source>
        <translation>Programmé, jusqu’à %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="53"/>
        <source>Search the directory</source>
        <translation>Rechercher dans l’annuaire</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="53"/>
        <source>Search the songs playing now</source>
        <translation>Rechercher parmi les chansons diffusées</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="235"/>
        <source>Search: %@</source>
        <translation>Recherche : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="234"/>
        <source>Searching...</source>
        <translation>Recherche...</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="61"/>
        <source>Set by TUNORA_MPLAYER_AO.</source>
        <translation>Fixée par TUNORA_MPLAYER_AO.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="312"/>
        <source>Show Tunora</source>
        <translation>Afficher Tunora</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="24"/>
        <source>Show the new song when the window is out of sight</source>
        <translation>Annoncer le nouveau morceau quand la fenêtre est cachée</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="27"/>
        <source>Show the songs playing now</source>
        <translation>Afficher les chansons diffusées</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="65"/>
        <source>Start:</source>
        <translation>Début :</translation>
    </message>
    <message>
        <location filename="../../src/app/HistoryTableModel.cpp" line="70"/>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="72"/>
        <source>Station lists:</source>
        <translation>Listes de stations :</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="59"/>
        <source>Station:</source>
        <translation>Station :</translation>
    </message>
    <message>
        <location filename="../../src/directory/radiobrowser/RadioBrowserSource.cpp" line="139"/>
        <source>Stations: %@ — Clicks today: %@</source>
        <translation>Stations : %@ — Clics du jour : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/ListeningControls.cpp" line="53"/>
        <source>Stop After</source>
        <translation>Arrêter après</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordingTableModel.cpp" line="137"/>
        <source>Stop this recording</source>
        <translation>Arrêter cet enregistrement</translation>
    </message>
    <message>
        <location filename="../../src/recording/Recording.cpp" line="37"/>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <location filename="../../src/app/ListeningControls.cpp" line="143"/>
        <source>Stops in %@</source>
        <translation>Arrêt dans %@</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="245"/>
        <source>Streams: %@</source>
        <translation>Flux : %@</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="223"/>
        <source>The Icecast directory arrived incomplete (%@); showing the %@ streams read.</source>
        <translation>L’annuaire Icecast est arrivé incomplet (%@) ; affichage des %@ flux lus.</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="225"/>
        <source>The Icecast directory could not be fetched (%@).</source>
        <translation>L’annuaire Icecast n’a pas pu être téléchargé (%@).</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="218"/>
        <source>The Icecast directory could not be fetched (%@); showing the copy of %@.</source>
        <translation>L’annuaire Icecast n’a pas pu être téléchargé (%@) ; affichage de la copie du %@.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="25"/>
        <source>The My stations file %@ could not be opened (%@). It is left as it is; My stations is empty until Tunora starts again, and changes will not be saved.</source>
        <translation>Le fichier de Mes stations %@ n’a pas pu être ouvert (%@). Il est laissé tel quel ; Mes stations reste vide jusqu’au prochain démarrage de Tunora, et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="23"/>
        <source>The My stations file %@ could not be read nor set aside. My stations is empty and changes will not be saved.</source>
        <translation>Le fichier de Mes stations %@ est illisible et n’a pas pu être mis de côté. Mes stations est vide et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="27"/>
        <source>The My stations file %@ was written by a newer version of Tunora, in a form this one cannot read. It is left as it is; My stations is empty and changes will not be saved.</source>
        <translation>Le fichier de Mes stations %@ a été écrit par une version plus récente de Tunora, sous une forme que celle-ci ne sait pas lire. Il est laissé tel quel ; Mes stations est vide et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="22"/>
        <source>The My stations file could not be read; it was set aside as %@ and My stations starts empty.</source>
        <translation>Le fichier de Mes stations est illisible ; il a été mis de côté sous le nom %@ et Mes stations repart vide.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="32"/>
        <source>The address serves no stream the ripper can record.</source>
        <translation>Cette adresse ne sert aucun flux que l’enregistreur sache enregistrer.</translation>
    </message>
    <message>
        <location filename="../../src/stream/HttpStream.cpp" line="366"/>
        <source>The answer broke off.</source>
        <translation>La réponse s’est interrompue.</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="93"/>
        <source>The answer is larger than %@.</source>
        <translation>La réponse dépasse %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="151"/>
        <source>The bundled sample directory could not be started.</source>
        <translation>L'annuaire d'exemple fourni n'a pas pu démarrer.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="28"/>
        <source>The connection to the station was lost.</source>
        <translation>La connexion à la station a été perdue.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="150"/>
        <source>The directory could not be opened.</source>
        <translation>L'annuaire n'a pas pu être ouvert.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="212"/>
        <source>The directory could not be reached.</source>
        <translation>L'annuaire est injoignable.</translation>
    </message>
    <message>
        <location filename="../../src/directory/ShoutParser.cpp" line="256"/>
        <source>The directory could not be reached: %@</source>
        <translation>L'annuaire est injoignable : %@</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleStore.cpp" line="38"/>
        <source>The file of scheduled recordings %@ could not be opened (%@). It is left as it is; no recording is scheduled until Tunora starts again, and new schedules will not be saved.</source>
        <translation>Le fichier des enregistrements programmés %@ n’a pas pu être ouvert (%@). Il est laissé tel quel ; aucun enregistrement n’est programmé jusqu’au prochain démarrage de Tunora, et les nouvelles programmations ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleStore.cpp" line="32"/>
        <source>The file of scheduled recordings %@ could not be read nor set aside. No recording is scheduled and new schedules will not be saved.</source>
        <translation>Le fichier des enregistrements programmés %@ n’a pu être ni lu ni mis de côté. Aucun enregistrement n’est programmé et les nouvelles programmations ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleStore.cpp" line="44"/>
        <source>The file of scheduled recordings %@ was written by a newer version of Tunora, in a form this one cannot read. It is left as it is; no recording is scheduled and new schedules will not be saved.</source>
        <translation>Le fichier des enregistrements programmés %@ a été écrit par une version plus récente de Tunora, sous une forme que celle-ci ne sait pas lire. Il est laissé tel quel ; aucun enregistrement n’est programmé et les nouvelles programmations ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleStore.cpp" line="26"/>
        <source>The file of scheduled recordings could not be read; it was set aside as %@ and no recording is scheduled.</source>
        <translation>Le fichier des enregistrements programmés n’a pas pu être lu ; il a été mis de côté sous le nom %@ et aucun enregistrement n’est programmé.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordingFilePath.cpp" line="48"/>
        <source>The folder %@ could not be created.</source>
        <translation>Le dossier %@ n'a pas pu être créé.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="186"/>
        <source>The folder cannot be made.</source>
        <translation>Le dossier ne peut pas être créé.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="104"/>
        <source>The history could not be read.</source>
        <translation>L’historique n’a pas pu être lu.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="126"/>
        <source>The history could not be saved to %@.</source>
        <translation>Impossible d’enregistrer l’historique dans %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="99"/>
        <source>The history could not be saved.</source>
        <translation>L’historique n’a pas pu être enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="49"/>
        <source>The history file %@ could not be opened (%@). It is left as it is; the history is empty until Tunora starts again, and will not be saved.</source>
        <translation>Le fichier de l’historique %@ n’a pas pu être ouvert (%@). Il est laissé tel quel ; l’historique reste vide jusqu’au prochain démarrage de Tunora, et ne sera pas enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="47"/>
        <source>The history file %@ could not be read nor set aside. The history is empty and will not be saved.</source>
        <translation>Le fichier de l’historique %@ est illisible et n’a pas pu être mis de côté. L’historique est vide et ne sera pas enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="51"/>
        <source>The history file %@ was written by a newer version of Tunora, in a form this one cannot read. It is left as it is; the history is empty and will not be saved.</source>
        <translation>Le fichier de l’historique %@ a été écrit par une version plus récente de Tunora, sous une forme que celle-ci ne sait pas lire. Il est laissé tel quel ; l’historique est vide et ne sera pas enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="46"/>
        <source>The history file could not be read; it was set aside as %@ and the history starts empty.</source>
        <translation>Le fichier de l’historique est illisible ; il a été mis de côté sous le nom %@ et l’historique repart vide.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerSongs.cpp" line="65"/>
        <source>The list shown</source>
        <translation>La liste affichée</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="569"/>
        <source>The player stopped playing.</source>
        <translation>Le lecteur a cessé de jouer.</translation>
    </message>
    <message>
        <location filename="../../src/library/PlaylistImport.cpp" line="60"/>
        <source>The playlist %@ could not be read: %@</source>
        <translation>Impossible de lire la liste de lecture %@ : %@</translation>
    </message>
    <message>
        <location filename="../../src/library/PlaylistImport.cpp" line="66"/>
        <source>The playlist %@ holds no station address Tunora can play.</source>
        <translation>La liste de lecture %@ ne contient aucune adresse de station que Tunora sait lire.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="36"/>
        <source>The playlist could not be read.</source>
        <translation>La liste de lecture n’a pas pu être lue.</translation>
    </message>
    <message>
        <location filename="../../src/stream/AddressResolver.cpp" line="79"/>
        <source>The playlist leads through too many further playlists.</source>
        <translation>La liste de lecture renvoie à trop de listes de lecture successives.</translation>
    </message>
    <message>
        <location filename="../../src/stream/AddressProbe.cpp" line="182"/>
        <source>The playlist names no stream.</source>
        <translation>La liste de lecture ne désigne aucun flux.</translation>
    </message>
    <message>
        <location filename="../../src/recording/FfmpegRecording.cpp" line="51"/>
        <source>The recorder program "ffmpeg" was not found.</source>
        <translation>Le programme d'enregistrement « ffmpeg » est introuvable.</translation>
    </message>
    <message>
        <location filename="../../src/recording/FfmpegRecording.cpp" line="118"/>
        <source>The recorder program could not be started: %@</source>
        <translation>Le programme d'enregistrement n'a pas pu démarrer : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/RipRequest.cpp" line="64"/>
        <source>The recording could not be started.</source>
        <translation>L'enregistrement n'a pas pu démarrer.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="38"/>
        <source>The recording could not be written to its folder.</source>
        <translation>L’enregistrement n’a pas pu être écrit dans son dossier.</translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="123"/>
        <source>The ripper program "streamripper" was not found.</source>
        <translation>Le programme d'enregistrement « streamripper » est introuvable.</translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="124"/>
        <source>The ripper program could not be started: %@</source>
        <translation>Le programme d'enregistrement n'a pas pu démarrer : %@</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="41"/>
        <source>The ripper stopped with an error.</source>
        <translation>L’enregistreur s’est arrêté sur une erreur.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordingScheduler.cpp" line="162"/>
        <source>The scheduled recording of %@ could not be started.</source>
        <translation>L’enregistrement programmé de %@ n’a pas pu commencer.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="351"/>
        <source>The scheduled recordings could not be read.</source>
        <translation>Les enregistrements programmés n’ont pas pu être lus.</translation>
    </message>
    <message>
        <location filename="../../src/library/ScheduleStore.cpp" line="143"/>
        <source>The scheduled recordings could not be saved to %@.</source>
        <translation>Les enregistrements programmés n’ont pas pu être enregistrés dans %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="353"/>
        <source>The scheduled recordings could not be saved.</source>
        <translation>Les enregistrements programmés n’ont pas pu être enregistrés.</translation>
    </message>
    <message>
        <location filename="../../src/app/RipRequest.cpp" line="14"/>
        <source>The selected radio could not be located.</source>
        <translation>La radio choisie est introuvable.</translation>
    </message>
    <message>
        <location filename="../../src/stream/AddressProbe.cpp" line="76"/>
        <source>The server answered %1.</source>
        <translation>Le serveur a répondu %1.</translation>
    </message>
    <message>
        <location filename="../../src/stream/HttpStream.cpp" line="359"/>
        <source>The server closed the connection without an answer.</source>
        <translation>Le serveur a fermé la connexion sans répondre.</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="145"/>
        <source>The server did not answer in time.</source>
        <translation>Le serveur n’a pas répondu à temps.</translation>
    </message>
    <message>
        <location filename="../../src/stream/HttpStream.cpp" line="253"/>
        <source>The server sends the request elsewhere too often.</source>
        <translation>Le serveur renvoie la requête ailleurs trop souvent.</translation>
    </message>
    <message>
        <location filename="../../src/stream/HttpStream.cpp" line="205"/>
        <source>The server's answer cannot be read.</source>
        <translation>La réponse du serveur est illisible.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="60"/>
        <source>The station answered with status %d instead of its stream.</source>
        <translation>La station a répondu avec le statut %d au lieu de son flux.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="24"/>
        <source>The station could not be reached.</source>
        <translation>La station est injoignable.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="14"/>
        <source>The station did not answer in time.</source>
        <translation>La station n’a pas répondu à temps.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="106"/>
        <source>The station did not answer.</source>
        <translation>La station n’a pas répondu.</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="284"/>
        <source>The station did not come back: %@</source>
        <translation>La station n’est pas revenue : %@</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/TappedStation.cpp" line="221"/>
        <source>The station ended its stream.</source>
        <translation>La station a terminé son flux.</translation>
    </message>
    <message>
        <location filename="../../src/app/RipRequest.cpp" line="44"/>
        <source>The station is being recorded already.</source>
        <translation>La station est déjà en cours d’enregistrement.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/SongLookup.cpp" line="44"/>
        <source>The station names no song now.</source>
        <translation>La station n’annonce aucun morceau en ce moment.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/SongLookup.cpp" line="46"/>
        <source>The station sends no song titles.</source>
        <translation>La station n’envoie pas de titres.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="30"/>
        <source>The station stopped sending its stream.</source>
        <translation>La station a cessé d’envoyer son flux.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/TappedStation.cpp" line="38"/>
        <source>The station stopped sending sound.</source>
        <translation>La station n’envoie plus de son.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="40"/>
        <source>The station's audio could not be read.</source>
        <translation>Le son de la station n’a pas pu être lu.</translation>
    </message>
    <message>
        <location filename="../../src/station/PlaybackSession.cpp" line="223"/>
        <source>The station's playlist could not be downloaded.</source>
        <translation>La liste de lecture de la station n'a pas pu être téléchargée.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="26"/>
        <source>The station's server name could not be found.</source>
        <translation>Le nom du serveur de la station est introuvable.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="76"/>
        <source>The station's titles come too far apart to be read.</source>
        <translation>Les titres de la station sont trop espacés pour être lus.</translation>
    </message>
    <message>
        <location filename="../../src/library/PlaylistExport.cpp" line="78"/>
        <source>The stations could not be exported to %@: %@</source>
        <translation>Impossible d’exporter les stations vers %@ : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="228"/>
        <source>The stations could not be imported.</source>
        <translation>Les stations n’ont pas pu être importées.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="108"/>
        <source>The stream ended before its first title.</source>
        <translation>Le flux s’est terminé avant son premier titre.</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="577"/>
        <source>The stream stopped soon after it began.</source>
        <translation>Le flux s’est arrêté peu après son début.</translation>
    </message>
    <message>
        <location filename="../../src/library/WatchList.cpp" line="40"/>
        <source>The title watch file %@ could not be opened (%@). It is left as it is; no title is watched until Tunora starts again, and changes will not be saved.</source>
        <translation>Le fichier des titres surveillés %@ n’a pas pu être ouvert (%@). Il est laissé tel quel ; aucun titre n’est surveillé jusqu’au prochain démarrage de Tunora, et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/WatchList.cpp" line="34"/>
        <source>The title watch file %@ could not be read nor set aside. No title is watched and changes will not be saved.</source>
        <translation>Le fichier des titres surveillés %@ n’a pu être ni lu ni mis de côté. Aucun titre n’est surveillé et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/WatchList.cpp" line="46"/>
        <source>The title watch file %@ was written by a newer version of Tunora, in a form this one cannot read. It is left as it is; no title is watched and changes will not be saved.</source>
        <translation>Le fichier des titres surveillés %@ a été écrit par une version plus récente de Tunora, sous une forme que celle-ci ne sait pas lire. Il est laissé tel quel ; aucun titre n’est surveillé et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/WatchList.cpp" line="29"/>
        <source>The title watch file could not be read; it was set aside as %@ and no title is watched.</source>
        <translation>Le fichier des titres surveillés n’a pas pu être lu ; il a été mis de côté sous le nom %@ et aucun titre n’est surveillé.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="288"/>
        <source>The title watch list could not be read.</source>
        <translation>La liste des titres surveillés n’a pas pu être lue.</translation>
    </message>
    <message>
        <location filename="../../src/library/WatchList.cpp" line="113"/>
        <source>The title watch list could not be saved to %@.</source>
        <translation>La liste des titres surveillés n’a pas pu être enregistrée dans %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="283"/>
        <source>The title watch list could not be saved.</source>
        <translation>La liste des titres surveillés n’a pas pu être enregistrée.</translation>
    </message>
    <message>
        <location filename="../../src/stream/AddressProbe.cpp" line="15"/>
        <source>This address gives neither a stream nor a playlist.</source>
        <translation>Cette adresse ne donne ni flux ni liste de lecture.</translation>
    </message>
    <message>
        <location filename="../../src/stream/AddressProbe.cpp" line="112"/>
        <source>This address is a web page, not a stream.</source>
        <translation>Cette adresse est une page web, pas un flux.</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="51"/>
        <source>This is not a directory's address.</source>
        <translation>Ce n'est pas l'adresse d'un annuaire.</translation>
    </message>
    <message>
        <location filename="../../src/cli/PlaylistCommand.cpp" line="84"/>
        <source>This is not a playlist of the directory's form; "tunora-cli resolve" reads it.</source>
        <translation>Ce n’est pas une liste de lecture au format de l’annuaire ; « tunora-cli resolve » sait la lire.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="298"/>
        <source>This is not a playlist.</source>
        <translation>Ce n’est pas une liste de lecture.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="271"/>
        <source>This is not a station's address.</source>
        <translation>Ce n’est pas l’adresse d’une station.</translation>
    </message>
    <message>
        <location filename="../../src/cli/RecordCommand.cpp" line="79"/>
        <source>This is not a stream address.</source>
        <translation>Ce n'est pas une adresse de flux.</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="49"/>
        <source>This is not a valid address.</source>
        <translation>Ce n’est pas une adresse valide.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="193"/>
        <source>This start has passed.</source>
        <translation>Ce début est déjà passé.</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="24"/>
        <source>Title Watch</source>
        <translation>Titres surveillés</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="52"/>
        <source>Title watch:</source>
        <translation>Titres surveillés :</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="190"/>
        <source>Too many connections</source>
        <translation>Trop de connexions</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="191"/>
        <source>Try again later :-(</source>
        <translation>Réessayez plus tard :-(</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="117"/>
        <source>Tunora Fatal Error !</source>
        <translation>Erreur fatale de Tunora !</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="299"/>
        <source>Tunora opens playlist files (.pls, .m3u, .m3u8, .xspf, .asx) and the http, https or icy addresses of stations; %@ is neither.</source>
        <translation>Tunora ouvre les listes de lecture (.pls, .m3u, .m3u8, .xspf, .asx) et les adresses http, https ou icy des stations ; %@ n’est ni l’un ni l’autre.</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="25"/>
        <source>Tunora tells you when a station plays a song with these words: the station playing, the My stations marked Watch (every two minutes) and the Icecast directory. Letter case and accents do not matter.</source>
        <translation>Tunora vous avertit quand une station diffuse une chanson contenant ces mots : la station en cours, les stations de Mes stations marquées « Surveiller » (toutes les deux minutes) et l’annuaire Icecast. Majuscules et accents n’importent pas.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordingScheduler.cpp" line="232"/>
        <source>Tunora was not running, or the computer was asleep, when these were to be recorded:</source>
        <translation>Tunora ne tournait pas, ou l’ordinateur était en veille, quand ceux-ci devaient être enregistrés :</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="34"/>
        <source>Unable to connect to the upgrade server.
Please check your internet link status and try again.</source>
        <translation>Impossible de joindre le serveur de mises à jour.
Vérifiez votre connexion à Internet et réessayez.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="119"/>
        <source>Use the Sample Directory</source>
        <translation>Utiliser l’annuaire d’exemple</translation>
    </message>
    <message>
        <location filename="../../src/app/ListeningControls.cpp" line="33"/>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="84"/>
        <source>Watch</source>
        <translation>Surveiller</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="25"/>
        <source>Watched Titles...</source>
        <translation>Titres surveillés...</translation>
    </message>
    <message>
        <location filename="../../src/app/TitleWatchWindow.cpp" line="31"/>
        <source>Words</source>
        <translation>Mots</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="41"/>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="71"/>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <location filename="../../src/library/JsonListFile.cpp" line="56"/>
        <source>it is a folder</source>
        <translation>c’est un dossier</translation>
    </message>
    <message>
        <location filename="../../src/library/JsonListFile.cpp" line="56"/>
        <source>it is not a plain file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordLaterDialog.cpp" line="74"/>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperFolder.cpp" line="99"/>
        <source>partial</source>
        <translation>partiel</translation>
    </message>
    <message>
        <location filename="../../src/fsutil/FileManagerExtensions.cpp" line="208"/>
        <source>permissions set to</source>
        <translation>permissions réglées à</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="187"/>
        <source>the answer is not an Icecast directory</source>
        <translation>la réponse n’est pas un annuaire Icecast</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="185"/>
        <source>the directory lists no streams</source>
        <translation>l’annuaire ne liste aucun flux</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="189"/>
        <source>the file broke off</source>
        <translation>le fichier s’est interrompu</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="164"/>
        <source>the server answered with status %d</source>
        <translation>le serveur a répondu avec le statut %d</translation>
    </message>
</context>
</TS>
