<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DonationWindow</name>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>10 €</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>15 €</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>20 €</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>42 €</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>5 €</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Amount:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Don't show this window again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Donate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Not now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Other amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Support Tunora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Tunora Home Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/DonationWindow.ui" line="0"/>
        <source>Tunora is free. If you enjoy listening with it, please consider a small donation to help its development.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;New Recording...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Recordings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>All qualities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Ctrl+Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Filter stations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>High (128 kbit/s and above)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Loading the directory...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Low (63 kbit/s and below)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Medium (64 to 127 kbit/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>My stations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Quick genres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Rip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Search the directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Stream quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>Tunora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>stream.personal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/MainWindow.ui" line="0"/>
        <source>stream.shoutcast</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NewRecordingPanel</name>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>New Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>Stream address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/NewRecordingPanel.ui" line="0"/>
        <source>http://host:port/</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecorderWindow</name>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>New Recording...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>Recordings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/RecorderWindow.ui" line="0"/>
        <source>Remove the recordings that have ended</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tunora</name>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="76"/>
        <source>A new version of Tunora is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerStations.cpp" line="136"/>
        <source>Analysing stream...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="150"/>
        <source>Are you sure you want to quit ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/StationTableModel.cpp" line="93"/>
        <source>Bit rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="151"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="69"/>
        <source>Connection error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="76"/>
        <source>Do you want to download it now ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/directory/ShoutParser.cpp" line="152"/>
        <source>Downloading (%d/%d) ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="95"/>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="139"/>
        <source>Failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/directory/InterfaceParser.cpp" line="43"/>
        <source>It looks like you are not connected to the Internet.
Please dial up your ISP and try again.
Tunora will exit safely now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/StationTableModel.cpp" line="92"/>
        <source>Listeners</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="32"/>
        <source>Listeners: %@	 -	Servers: %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="77"/>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="72"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="141"/>
        <source>Player error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="70"/>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordingTableModel.cpp" line="85"/>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraController.cpp" line="150"/>
        <source>Recording in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="103"/>
        <source>Searching...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/ApplicationShell.cpp" line="65"/>
        <source>Show Tunora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/StationTableModel.cpp" line="91"/>
        <source>Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/RecordingTableModel.cpp" line="73"/>
        <source>Stop this recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="139"/>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerGenres.cpp" line="88"/>
        <source>The directory could not be reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/directory/ShoutParser.cpp" line="205"/>
        <source>The directory could not be reached: %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/StreamRecorder.cpp" line="148"/>
        <source>The recording could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="55"/>
        <source>The ripper program "streamripper" was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="56"/>
        <source>The ripper program could not be started: %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="142"/>
        <source>The selected radio could not be located.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/TunoraControllerStations.cpp" line="143"/>
        <source>The station's playlist could not be downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="42"/>
        <source>The stream address begins with "-", which the ripper would read as an option.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/Streamripper.cpp" line="40"/>
        <source>The stream address is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="78"/>
        <source>Too many connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/station/Station.cpp" line="79"/>
        <source>Try again later :-(</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/directory/InterfaceParser.cpp" line="42"/>
        <source>Tunora Fatal Error !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="70"/>
        <source>Unable to connect to the upgrade server.
Please check your internet link status and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/donation/UpdateChecker.cpp" line="77"/>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/StreamRecorder.cpp" line="72"/>
        <source>download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/recording/StreamRecorder.cpp" line="179"/>
        <source>downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/fsutil/FileManagerExtensions.cpp" line="208"/>
        <source>permissions set to</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
