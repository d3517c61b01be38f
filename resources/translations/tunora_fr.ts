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
        <location filename="../../src/app/ApplicationShell.cpp" line="183"/>
        <source>%@
Tunora goes on browsing %@.</source>
        <translation>%@
Tunora continue de parcourir %@.</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="23"/>
        <source>%@ MB</source>
        <translation>%@ Mo</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="182"/>
        <source>%@ cannot be reached.</source>
        <translation>%@ est injoignable.</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="18"/>
        <source>%d MB</source>
        <translation>%d Mo</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="19"/>
        <source>%d kB</source>
        <translation>%d ko</translation>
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
        <location filename="../../src/app/ApplicationShell.cpp" line="111"/>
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
        <location filename="../../src/app/ApplicationShell.cpp" line="108"/>
        <source>%n stations</source>
        <translation>
            <numerusform>%n station</numerusform>
            <numerusform>%n stations</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="209"/>
        <source>%n stations imported</source>
        <translation>
            <numerusform>%n station importée</numerusform>
            <numerusform>%n stations importées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="229"/>
        <source>%n stations of the sample directory left out: their addresses last only while Tunora runs.</source>
        <translation>
            <numerusform>%n station de l'annuaire d'exemple laissée de côté : son adresse ne vaut que tant que Tunora tourne.</numerusform>
            <numerusform>%n stations de l'annuaire d'exemple laissées de côté : leurs adresses ne valent que tant que Tunora tourne.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="40"/>
        <source>A new version of Tunora is available</source>
        <translation>Une nouvelle version de Tunora est disponible</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="154"/>
        <source>Added to My stations</source>
        <translation>Ajoutée à Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="47"/>
        <source>Address of a directory serving the classic pages:</source>
        <translation>Adresse d'un annuaire qui sert les pages classiques :</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="237"/>
        <source>Address of a stream or a playlist:</source>
        <translation>Adresse d’un flux ou d’une liste de lecture :</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="192"/>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <location filename="../../src/station/PlaybackSession.cpp" line="189"/>
        <source>Analysing stream...</source>
        <translation>Analyse du flux...</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="236"/>
        <source>Are you sure you want to quit ?</source>
        <translation>Voulez-vous vraiment quitter ?</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="52"/>
        <source>Audio output:</source>
        <translation>Sortie audio :</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="43"/>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <location filename="../../src/app/HistoryTableModel.cpp" line="68"/>
        <source>Bit rate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="237"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location filename="../../src/recording/StreamRecorder.cpp" line="180"/>
        <source>Choose a Folder for Recordings</source>
        <translation>Choisissez un dossier pour les enregistrements</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="93"/>
        <source>Choose a genre, or search the directory.</source>
        <translation>Choisissez un genre, ou cherchez dans l’annuaire.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="81"/>
        <source>Choose the folder for recordings</source>
        <translation>Choisir le dossier des enregistrements</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="32"/>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="47"/>
        <source>Classic Directory</source>
        <translation>Annuaire classique</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="62"/>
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
        <location filename="../../src/app/PreferencesDialog.cpp" line="66"/>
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
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="119"/>
        <source>Downloading the Icecast directory…</source>
        <translation>Téléchargement de l’annuaire Icecast…</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="131"/>
        <source>Downloading the Icecast directory… %@</source>
        <translation>Téléchargement de l’annuaire Icecast… %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="216"/>
        <source>Downloading...</source>
        <translation>Téléchargement...</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="57"/>
        <source>Dropped station:</source>
        <translation>Station coupée :</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="254"/>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="215"/>
        <source>Export My Stations</source>
        <translation>Exporter Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="216"/>
        <source>Extended M3U playlist (*.m3u)</source>
        <translation>Liste de lecture M3U étendue (*.m3u)</translation>
    </message>
    <message>
        <location filename="../../src/recording/FfmpegRecording.cpp" line="167"/>
        <source>Failed.</source>
        <translation>Échec.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="247"/>
        <source>Give an http or https address of a stream or a playlist.</source>
        <translation>Donnez une adresse http ou https d’un flux ou d’une liste de lecture.</translation>
    </message>
    <message>
        <location filename="../../src/app/DirectoryMenu.cpp" line="52"/>
        <source>Give an http or https address, such as https://radio.example.org.</source>
        <translation>Donnez une adresse http ou https, comme https://radio.example.org.</translation>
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
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="54"/>
        <source>Icecast directory</source>
        <translation>Annuaire Icecast</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="191"/>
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
        <location filename="../../src/app/PreferencesDialog.cpp" line="25"/>
        <source>Keep trying</source>
        <translation>Réessayer sans fin</translation>
    </message>
    <message>
        <location filename="../../src/app/StationTableModel.cpp" line="143"/>
        <source>Listeners</source>
        <translation>Auditeurs</translation>
    </message>
    <message>
        <location filename="../../src/directory/ClassicDirectorySource.cpp" line="47"/>
        <source>Listeners: %@	 -	Servers: %@</source>
        <translation>Auditeurs : %@	 -	Serveurs : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="187"/>
        <source>Loading…</source>
        <translation>Chargement…</translation>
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
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="215"/>
        <source>My stations</source>
        <translation>Mes stations</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="224"/>
        <source>My stations could not be exported.</source>
        <translation>Mes stations n’ont pas pu être exportées.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="90"/>
        <source>My stations could not be read.</source>
        <translation>Mes stations n’ont pas pu être lues.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="157"/>
        <source>My stations could not be saved to %@.</source>
        <translation>Impossible d’enregistrer Mes stations dans %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="84"/>
        <source>My stations could not be saved.</source>
        <translation>Mes stations n’ont pas pu être enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="183"/>
        <source>Name of the station:</source>
        <translation>Nom de la station :</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="41"/>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="185"/>
        <source>No station played yet.</source>
        <translation>Aucune station écoutée pour l’instant.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="194"/>
        <source>No stations found</source>
        <translation>Aucune station trouvée</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="184"/>
        <source>No stations kept yet: add one from the directory with Ctrl+D.</source>
        <translation>Aucune station gardée pour l’instant : ajoutez-en une depuis l’annuaire avec Ctrl+D.</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="41"/>
        <source>Notifications:</source>
        <translation>Notifications :</translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="36"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="47"/>
        <source>Only http and https addresses are opened.</source>
        <translation>Seules les adresses http et https sont ouvertes.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="37"/>
        <source>Only http and https addresses are read.</source>
        <translation>Seules les adresses http et https sont lues.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="237"/>
        <source>Open Address</source>
        <translation>Ouvrir une adresse</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="216"/>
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
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="192"/>
        <source>Playlists (*.m3u *.m3u8 *.pls *.xspf *.asx)</source>
        <translation>Listes de lecture (*.m3u *.m3u8 *.pls *.xspf *.asx)</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="27"/>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="256"/>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="238"/>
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
        <location filename="../../src/app/PreferencesDialog.cpp" line="55"/>
        <source>Reconnect to a station that dropped for as long as it takes; otherwise it is given up after 10 minutes away.</source>
        <translation>Se reconnecter à une station coupée aussi longtemps qu’il le faudra ; sinon, on y renonce après 10 minutes d’absence.</translation>
    </message>
    <message>
        <location filename="../../src/station/PlaybackSession.cpp" line="53"/>
        <source>Reconnecting… (%@)</source>
        <translation>Reconnexion… (%@)</translation>
    </message>
    <message>
        <location filename="../../src/recording/FfmpegRecording.cpp" line="101"/>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="236"/>
        <source>Recording in progress...</source>
        <translation>Enregistrement en cours...</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="38"/>
        <source>Recordings folder:</source>
        <translation>Dossier des enregistrements :</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="183"/>
        <source>Rename Station</source>
        <translation>Renommer la station</translation>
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
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="228"/>
        <source>Search: %@</source>
        <translation>Recherche : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="227"/>
        <source>Searching...</source>
        <translation>Recherche...</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="50"/>
        <source>Set by TUNORA_MPLAYER_AO.</source>
        <translation>Fixée par TUNORA_MPLAYER_AO.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="233"/>
        <source>Show Tunora</source>
        <translation>Afficher Tunora</translation>
    </message>
    <message>
        <location filename="../../src/app/PreferencesDialog.cpp" line="24"/>
        <source>Show the new song when the window is out of sight</source>
        <translation>Annoncer le nouveau morceau quand la fenêtre est cachée</translation>
    </message>
    <message>
        <location filename="../../src/app/HistoryTableModel.cpp" line="67"/>
        <source>Station</source>
        <translation>Station</translation>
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
        <location filename="../../src/recording/RecordingTableModel.cpp" line="133"/>
        <source>Stop this recording</source>
        <translation>Arrêter cet enregistrement</translation>
    </message>
    <message>
        <location filename="../../src/recording/FfmpegRecording.cpp" line="167"/>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <location filename="../../src/app/ListeningControls.cpp" line="143"/>
        <source>Stops in %@</source>
        <translation>Arrêt dans %@</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="223"/>
        <source>Streams: %@</source>
        <translation>Flux : %@</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="201"/>
        <source>The Icecast directory arrived incomplete (%@); showing the %@ streams read.</source>
        <translation>L’annuaire Icecast est arrivé incomplet (%@) ; affichage des %@ flux lus.</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="203"/>
        <source>The Icecast directory could not be fetched (%@).</source>
        <translation>L’annuaire Icecast n’a pas pu être téléchargé (%@).</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="197"/>
        <source>The Icecast directory could not be fetched (%@); showing the copy of %@.</source>
        <translation>L’annuaire Icecast n’a pas pu être téléchargé (%@) ; affichage de la copie du %@.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="35"/>
        <source>The My stations file %@ could not be opened (%@). It is left as it is; My stations is empty until Tunora starts again, and changes will not be saved.</source>
        <translation>Le fichier de Mes stations %@ n’a pas pu être ouvert (%@). Il est laissé tel quel ; Mes stations reste vide jusqu’au prochain démarrage de Tunora, et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="29"/>
        <source>The My stations file %@ could not be read nor set aside. My stations is empty and changes will not be saved.</source>
        <translation>Le fichier de Mes stations %@ est illisible et n’a pas pu être mis de côté. Mes stations est vide et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="41"/>
        <source>The My stations file %@ was written by a newer version of Tunora, in a form this one cannot read. It is left as it is; My stations is empty and changes will not be saved.</source>
        <translation>Le fichier de Mes stations %@ a été écrit par une version plus récente de Tunora, sous une forme que celle-ci ne sait pas lire. Il est laissé tel quel ; Mes stations est vide et les modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <location filename="../../src/library/MyStations.cpp" line="24"/>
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
        <location filename="../../src/platform/CappedFetch.cpp" line="83"/>
        <source>The answer is larger than %@.</source>
        <translation>La réponse dépasse %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="135"/>
        <source>The bundled sample directory could not be started.</source>
        <translation>L'annuaire d'exemple fourni n'a pas pu démarrer.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="28"/>
        <source>The connection to the station was lost.</source>
        <translation>La connexion à la station a été perdue.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="134"/>
        <source>The directory could not be opened.</source>
        <translation>L'annuaire n'a pas pu être ouvert.</translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="184"/>
        <source>The directory could not be reached.</source>
        <translation>L'annuaire est injoignable.</translation>
    </message>
    <message>
        <location filename="../../src/directory/ShoutParser.cpp" line="256"/>
        <source>The directory could not be reached: %@</source>
        <translation>L'annuaire est injoignable : %@</translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordingFilePath.cpp" line="48"/>
        <source>The folder %@ could not be created.</source>
        <translation>Le dossier %@ n'a pas pu être créé.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="92"/>
        <source>The history could not be read.</source>
        <translation>L’historique n’a pas pu être lu.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="137"/>
        <source>The history could not be saved to %@.</source>
        <translation>Impossible d’enregistrer l’historique dans %@.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="87"/>
        <source>The history could not be saved.</source>
        <translation>L’historique n’a pas pu être enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="61"/>
        <source>The history file %@ could not be opened (%@). It is left as it is; the history is empty until Tunora starts again, and will not be saved.</source>
        <translation>Le fichier de l’historique %@ n’a pas pu être ouvert (%@). Il est laissé tel quel ; l’historique reste vide jusqu’au prochain démarrage de Tunora, et ne sera pas enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="55"/>
        <source>The history file %@ could not be read nor set aside. The history is empty and will not be saved.</source>
        <translation>Le fichier de l’historique %@ est illisible et n’a pas pu être mis de côté. L’historique est vide et ne sera pas enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="67"/>
        <source>The history file %@ was written by a newer version of Tunora, in a form this one cannot read. It is left as it is; the history is empty and will not be saved.</source>
        <translation>Le fichier de l’historique %@ a été écrit par une version plus récente de Tunora, sous une forme que celle-ci ne sait pas lire. Il est laissé tel quel ; l’historique est vide et ne sera pas enregistré.</translation>
    </message>
    <message>
        <location filename="../../src/library/StationHistory.cpp" line="50"/>
        <source>The history file could not be read; it was set aside as %@ and the history starts empty.</source>
        <translation>Le fichier de l’historique est illisible ; il a été mis de côté sous le nom %@ et l’historique repart vide.</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="533"/>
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
        <location filename="../../src/recording/FfmpegRecording.cpp" line="116"/>
        <source>The recorder program could not be started: %@</source>
        <translation>Le programme d'enregistrement n'a pas pu démarrer : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/RipRequest.cpp" line="38"/>
        <source>The recording could not be started.</source>
        <translation>L'enregistrement n'a pas pu démarrer.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="38"/>
        <source>The recording could not be written to its folder.</source>
        <translation>L’enregistrement n’a pas pu être écrit dans son dossier.</translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="107"/>
        <source>The ripper program "streamripper" was not found.</source>
        <translation>Le programme d'enregistrement « streamripper » est introuvable.</translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="108"/>
        <source>The ripper program could not be started: %@</source>
        <translation>Le programme d'enregistrement n'a pas pu démarrer : %@</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="41"/>
        <source>The ripper stopped with an error.</source>
        <translation>L’enregistreur s’est arrêté sur une erreur.</translation>
    </message>
    <message>
        <location filename="../../src/app/RipRequest.cpp" line="34"/>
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
        <location filename="../../src/platform/CappedFetch.cpp" line="135"/>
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
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="69"/>
        <source>The station answered with status %d instead of its stream.</source>
        <translation>La station a répondu avec le statut %d au lieu de son flux.</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperErrorText.cpp" line="24"/>
        <source>The station could not be reached.</source>
        <translation>La station est injoignable.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="23"/>
        <source>The station did not answer in time.</source>
        <translation>La station n’a pas répondu à temps.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="115"/>
        <source>The station did not answer.</source>
        <translation>La station n’a pas répondu.</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="280"/>
        <source>The station did not come back: %@</source>
        <translation>La station n’est pas revenue : %@</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/TappedStation.cpp" line="221"/>
        <source>The station ended its stream.</source>
        <translation>La station a terminé son flux.</translation>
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
        <location filename="../../src/stream/tap/TappedStation.cpp" line="43"/>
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
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="85"/>
        <source>The station's titles come too far apart to be read.</source>
        <translation>Les titres de la station sont trop espacés pour être lus.</translation>
    </message>
    <message>
        <location filename="../../src/library/PlaylistExport.cpp" line="78"/>
        <source>The stations could not be exported to %@: %@</source>
        <translation>Impossible d’exporter les stations vers %@ : %@</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="203"/>
        <source>The stations could not be imported.</source>
        <translation>Les stations n’ont pas pu être importées.</translation>
    </message>
    <message>
        <location filename="../../src/stream/tap/MetadataProbe.cpp" line="117"/>
        <source>The stream ended before its first title.</source>
        <translation>Le flux s’est terminé avant son premier titre.</translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="541"/>
        <source>The stream stopped soon after it began.</source>
        <translation>Le flux s’est arrêté peu après son début.</translation>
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
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="267"/>
        <source>This is not a playlist.</source>
        <translation>Ce n’est pas une liste de lecture.</translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="246"/>
        <source>This is not a station's address.</source>
        <translation>Ce n’est pas l’adresse d’une station.</translation>
    </message>
    <message>
        <location filename="../../src/cli/RecordCommand.cpp" line="79"/>
        <source>This is not a stream address.</source>
        <translation>Ce n'est pas une adresse de flux.</translation>
    </message>
    <message>
        <location filename="../../src/platform/CappedFetch.cpp" line="43"/>
        <source>This is not a valid address.</source>
        <translation>Ce n’est pas une adresse valide.</translation>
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
        <location filename="../../src/app/TunoraControllerLibrary.cpp" line="268"/>
        <source>Tunora opens playlist files (.pls, .m3u, .m3u8, .xspf, .asx) and the http, https or icy addresses of stations; %@ is neither.</source>
        <translation>Tunora ouvre les listes de lecture (.pls, .m3u, .m3u8, .xspf, .asx) et les adresses http, https ou icy des stations ; %@ n’est ni l’un ni l’autre.</translation>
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
        <location filename="../../src/donation/UpdateChecker.cpp" line="41"/>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <location filename="../../src/library/JsonListFile.cpp" line="55"/>
        <source>it is a folder</source>
        <translation>c’est un dossier</translation>
    </message>
    <message>
        <location filename="../../src/library/JsonListFile.cpp" line="55"/>
        <source>it is not a plain file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <location filename="../../src/recording/RipperFolder.cpp" line="94"/>
        <source>partial</source>
        <translation>partiel</translation>
    </message>
    <message>
        <location filename="../../src/fsutil/FileManagerExtensions.cpp" line="208"/>
        <source>permissions set to</source>
        <translation>permissions réglées à</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="167"/>
        <source>the answer is not an Icecast directory</source>
        <translation>la réponse n’est pas un annuaire Icecast</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="165"/>
        <source>the directory lists no streams</source>
        <translation>l’annuaire ne liste aucun flux</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="169"/>
        <source>the file broke off</source>
        <translation>le fichier s’est interrompu</translation>
    </message>
    <message>
        <location filename="../../src/directory/icecast/IcecastSource.cpp" line="149"/>
        <source>the server answered with status %d</source>
        <translation>le serveur a répondu avec le statut %d</translation>
    </message>
</context>
</TS>
