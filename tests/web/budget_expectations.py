"""The verdict the site's tests expect after Edit3 = 10 on the start values,
from the budget's own numbers: transmitter power 0 dBm (Edit1), receiver
sensitivity 0 dBm (Edit2), 10 km (Edit3) at 0,25 dB/km (Edit8), the margin
3 dB (Edit16), nothing else. The balance is 0 - 0 - 10 * 0,25 - 3 = -5,5 dB:
short by 5,5 dB, in red, written with the comma of ru-RU."""

SHORT_AT_10_KM = "Система не работоспособна! Не хватает: 5,5дБ"
RED = "rgb(255, 0, 0)"
